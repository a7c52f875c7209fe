// Speed of modern skin loading: reading a generated 1 MiB skin.xml, and loading a generated skin of 300
// PNG images (about 4 MiB) and 2,000 elements. Reported as bytes per second and time per load.

#include "wal/archive/skin_loader.h"
#include "wal/xml/skin_xml.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The size is tested before each round, so the result passes at_least by up to one round plus the
// closing tags. The entities and the comments make the parser do more than read plain attributes.
std::string generated_xml(std::size_t at_least) {
    std::string xml = "<?xml version=\"1.0\"?>\n<WinampAbstractionLayer>\n<elements>\n";
    for (int i = 0; xml.size() < at_least; ++i) {
        const std::string n = std::to_string(i);
        xml += "  <bitmap id=\"skin.bitmap." + n + "\" file=\"img/b" + n + ".png\" x=\"" + n +
               "\" y=\"0\" w=\"24\" h=\"21\"/>\n";
        xml += "  <color id=\"skin.colour." + n + "\" value=\"12,34,56\"/><!-- a comment &amp; -->\n";
        xml += "  <groupdef id=\"g" + n + "\"><layer id=\"l\" image=\"skin.bitmap." + n +
               "\" x=\"1\" y=\"2\" relatw=\"1\"/><text id=\"t\" default=\"Title &amp; more\"/></groupdef>\n";
    }
    return xml + "</elements>\n</WinampAbstractionLayer>\n";
}

// The seed makes an image repeatable with the same C library. Random red and green compress badly,
// which keeps the files large. Blue is a ramp that wraps: at x = 64, 256 is masked to 0 by qRgba.
std::string png_of(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_ARGB32);
    std::srand(unsigned(seed));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(std::rand() % 256, std::rand() % 256, x * 4, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Builds the archive in memory: libzip writes it into a growable buffer source, which is then read
// back into a string.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& files) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close() gives up the archive's reference to the source; this extra one keeps the buffer
    // alive for reading, until zip_source_free() below.
    zip_source_keep(source);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : files) {
        // The 0 tells libzip not to free the data. It is not copied either, so the strings in
        // files must live until zip_close() has written them.
        zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_file_add(archive, name.c_str(), entry, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    zip_source_open(source);
    // The position at the end is the archive's size; the second seek goes back to the start for
    // the read.
    zip_source_seek(source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source);
    zip_source_seek(source, 0, SEEK_SET);
    std::string out(std::size_t(size), '\0');
    zip_source_read(source, out.data(), zip_uint64_t(size));
    zip_source_close(source);
    zip_source_free(source);
    return out;
}

void parse_skin_xml_1mib(benchmark::State& state) {
    const std::string xml = generated_xml(1 << 20);
    for (auto _ : state) {
        auto read = tolvex::wal::xml::parse_skin_xml(xml);
        benchmark::DoNotOptimize(read);
    }
    // Counts the real length, slightly over 1 MiB, so the reported rate is exact.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(xml.size()));
}
BENCHMARK(parse_skin_xml_1mib)->Unit(benchmark::kMillisecond);

// The skin is generated and zipped once, before the timed loop. Its 300 bitmaps and 1,690 layers
// make 1,990 elements, not counting the tags around them.
void load_wal_skin_300_images(benchmark::State& state) {
    std::vector<std::pair<std::string, std::string>> files;
    std::string xml = "<WinampAbstractionLayer><skininfo><name>Bench</name></skininfo><elements>\n";
    std::size_t image_bytes = 0;
    for (int i = 0; i < 300; ++i) {
        files.emplace_back("img/b" + std::to_string(i) + ".png", png_of(80, 56, i));
        // Sums the PNG sizes before zipping, for the counter shown beside the time.
        image_bytes += files.back().second.size();
        xml += "<bitmap id=\"b" + std::to_string(i) + "\" file=\"img/b" + std::to_string(i) + ".png\"/>\n";
    }
    xml += "</elements>\n<container id=\"main\"><layout id=\"normal\">\n";
    // Layers share the images in turn: 1,690 is 5 x 300 + 190, so the first 190 images are used
    // six times and the others five.
    for (int i = 0; i < 1'690; ++i)
        xml += "<layer id=\"l" + std::to_string(i) + "\" image=\"b" + std::to_string(i % 300) + "\" x=\"1\"/>\n";
    xml += "</layout></container></WinampAbstractionLayer>\n";
    files.emplace_back("skin.xml", xml);
    const std::string wal = zip_of(files);
    state.counters["image_bytes"] = double(image_bytes);
    for (auto _ : state) {
        auto skin = tolvex::wal::archive::load_wal_skin(wal);
        // A load that kept fewer than 300 images is reported as an error, so it cannot pass for a
        // fast one.
        if (!skin || skin->images.size() < 300)
            state.SkipWithError("the generated skin did not load whole");
        benchmark::DoNotOptimize(skin);
    }
}
BENCHMARK(load_wal_skin_300_images)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
