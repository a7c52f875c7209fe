#include "library/tag_reader.h"

#include "audio/native/ogg_length.h"
#include "framework/core/utf8_prefix.h"
#include "library/local_files.h"
#include "library/unicode_text.h"

#include <aifffile.h>
#include <apefile.h>
#include <apetag.h>
#include <array>
#include <attachedpictureframe.h>
#include <cerrno>
#include <fcntl.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v1tag.h>
#include <id3v2tag.h>
#include <infotag.h>
#include <memory>
#include <mp4file.h>
#include <mp4tag.h>
#include <mpcfile.h>
#include <mpegfile.h>
#include <mutex>
#include <opusfile.h>
#include <speexfile.h>
#include <sys/stat.h>
#include <tdebuglistener.h>
#include <tfilestream.h>
#include <unistd.h>
#include <vorbisfile.h>
#include <wavfile.h>
#include <wavpackfile.h>
#include <xiphcomment.h>

namespace tolvex::library {

namespace {

enum class Container { Mpeg, Ape, Aiff, Wav, Vorbis, Opus, Flac, Speex, Mp4, Mpc, Wavpack };

struct ExtensionKind {
    std::string_view extension;
    Container container;
};

constexpr std::array<ExtensionKind, 26> READERS{{
    {"aac", Container::Mpeg},  {"ape", Container::Ape},    {"aiff", Container::Aiff}, {"aif", Container::Aiff},
    {"aifc", Container::Aiff}, {"afc", Container::Aiff},   {"mp3", Container::Mpeg},  {"mp2", Container::Mpeg},
    {"mp1", Container::Mpeg},  {"wav", Container::Wav},    {"wave", Container::Wav},  {"ogg", Container::Vorbis},
    {"opus", Container::Opus}, {"flac", Container::Flac},  {"spx", Container::Speex}, {"mp4", Container::Mp4},
    {"m4a", Container::Mp4},   {"m4b", Container::Mp4},    {"m4p", Container::Mp4},   {"m4r", Container::Mp4},
    {"m4v", Container::Mp4},   {"3gp", Container::Mp4},    {"mpc", Container::Mpc},   {"mp+", Container::Mpc},
    {"mpp", Container::Mpc},   {"wv", Container::Wavpack},
}};

std::optional<Container> container_of(std::string_view extension) {
    for (const auto& entry : READERS) {
        if (entry.extension == extension)
            return entry.container;
    }
    return std::nullopt;
}

// TagLib's debug lines (only written by some builds) would go to standard error from worker threads.
class SilentListener final : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

void silence_taglib() {
    static std::once_flag once;
    std::call_once(once, [] {
        static SilentListener listener;
        TagLib::setDebugListener(&listener);
    });
}

std::string text_of(const TagLib::String& value) {
    const std::string text = value.to8Bit(true);
    return std::string(framework::core::utf8_prefix(text, MAX_TAG_TEXT_BYTES));
}

// A picture that can be kept; TagLib's byte vectors share their data, so this copies nothing.
std::optional<TagLib::ByteVector> picture_of(const TagLib::ByteVector& bytes) {
    if (bytes.isEmpty() || bytes.size() > MAX_COVER_BYTES)
        return std::nullopt;
    return bytes;
}

// The chosen tag and where its pictures are found.
struct Chosen {
    TagLib::Tag* tag = nullptr;
    TagLib::ID3v2::Tag* id3v2 = nullptr;
    TagLib::APE::Tag* ape = nullptr;
    TagLib::Ogg::XiphComment* xiph = nullptr;
    TagLib::MP4::Tag* mp4 = nullptr;
    TagLib::FLAC::File* flac_blocks = nullptr;  // FLAC picture blocks belong to its Vorbis comments
};

Chosen id3v2(TagLib::ID3v2::Tag* tag) {
    return {tag, tag, nullptr, nullptr, nullptr, nullptr};
}
Chosen ape(TagLib::APE::Tag* tag) {
    return {tag, nullptr, tag, nullptr, nullptr, nullptr};
}
Chosen plain(TagLib::Tag* tag) {
    return {tag, nullptr, nullptr, nullptr, nullptr, nullptr};
}
Chosen xiph(TagLib::Ogg::XiphComment* tag) {
    return {tag, nullptr, nullptr, tag, nullptr, nullptr};
}

std::optional<TagLib::ByteVector> first_picture(const Chosen& chosen) {
    if (chosen.id3v2) {
        const auto& frames = chosen.id3v2->frameListMap()["APIC"];
        if (!frames.isEmpty()) {
            if (auto* frame = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frames.front()))
                return picture_of(frame->picture());
        }
        return std::nullopt;
    }
    if (chosen.flac_blocks) {
        auto blocks = chosen.flac_blocks->pictureList();
        if (!blocks.isEmpty())
            return picture_of(blocks.front()->data());
    }
    if (chosen.xiph) {
        auto pictures = chosen.xiph->pictureList();
        if (!pictures.isEmpty())
            return picture_of(pictures.front()->data());
        return std::nullopt;
    }
    if (chosen.mp4) {
        const auto item = chosen.mp4->item("covr");
        if (item.isValid()) {
            const auto covers = item.toCoverArtList();
            if (!covers.isEmpty())
                return picture_of(covers.front().data());
        }
        return std::nullopt;
    }
    if (chosen.ape) {
        // APE pictures are binary items named "Cover Art (...)": a file name, a NUL, then the bytes.
        // The front cover first, then any other.
        const auto& items = chosen.ape->itemListMap();
        const TagLib::APE::Item* found = nullptr;
        for (const auto& [key, item] : items) {
            if (!key.startsWith("COVER ART") || item.type() != TagLib::APE::Item::Binary)
                continue;
            if (!found || key == "COVER ART (FRONT)")
                found = &item;
        }
        if (!found)
            return std::nullopt;
        const auto data = found->binaryData();
        const int nul = data.find('\0');
        if (nul < 0)
            return std::nullopt;
        return picture_of(data.mid(static_cast<unsigned int>(nul) + 1));
    }
    return std::nullopt;
}

Chosen choose_mpeg(TagLib::MPEG::File& file) {
    if (file.hasID3v2Tag())
        return id3v2(file.ID3v2Tag());
    if (file.hasAPETag())
        return ape(file.APETag());
    if (file.hasID3v1Tag())
        return plain(file.ID3v1Tag());
    return {};
}

Chosen choose_flac(TagLib::FLAC::File& file) {
    if (file.hasXiphComment() || !file.pictureList().isEmpty()) {
        auto chosen = xiph(file.xiphComment(true));
        chosen.flac_blocks = &file;
        return chosen;
    }
    if (file.hasID3v2Tag())
        return id3v2(file.ID3v2Tag());
    if (file.hasID3v1Tag())
        return plain(file.ID3v1Tag());
    return {};
}

template <class ApeFile>
Chosen choose_ape_first(ApeFile& file) {
    if (file.hasAPETag())
        return ape(file.APETag());
    if (file.hasID3v1Tag())
        return plain(file.ID3v1Tag());
    return {};
}

void read_from(TagLib::File& file, const Chosen& chosen, PictureRead picture, TagData& data) {
    if (chosen.tag) {
        auto title = text_of(chosen.tag->title());
        if (!is_blank(title))
            data.title = std::move(title);
        if (auto artist = text_of(chosen.tag->artist()); !artist.empty())
            data.artist = std::move(artist);
        if (auto album = text_of(chosen.tag->album()); !album.empty())
            data.album = std::move(album);
        if (picture != PictureRead::None) {
            const auto found = first_picture(chosen);
            data.has_picture = found.has_value();
            if (found && picture == PictureRead::Bytes)
                data.picture = std::string(found->data(), found->size());
        }
    }
    if (const auto* properties = file.audioProperties()) {
        const int length = properties->lengthInMilliseconds();
        if (length > 0)
            data.duration_ms = static_cast<std::uint64_t>(length);
    }
}

// TagLib times an Ogg file by its last granule position, which a damaged or hostile file sets at will: a
// length of `codec` that the file's `bytes` cannot hold is the player's lie too (audio/native/ogg_length.h),
// and the file is kept as one that states no length.
void hold_to_ogg_bytes(TagLib::File& file, AVCodecID codec, std::uint64_t bytes, TagData& data) {
    const auto* properties = file.audioProperties();
    if (data.duration_ms && properties &&
        !audio::ogg_length_fits(codec, properties->sampleRate(), static_cast<std::int64_t>(*data.duration_ms),
                                AVRational{1, 1000}, bytes))
        data.duration_ms.reset();
}

// Opens the container of `kind` on the stream (of a file of `bytes`) and reads it; false when the reader
// cannot parse it.
bool read_container(Container kind, TagLib::IOStream* stream, std::uint64_t bytes, PictureRead picture,
                    TagData& data) {
    constexpr auto STYLE = TagLib::AudioProperties::Average;
    auto* frames = TagLib::ID3v2::FrameFactory::instance();
    const auto finish = [&](TagLib::File& file, const Chosen& chosen) {
        if (!file.isValid())
            return false;
        read_from(file, chosen, picture, data);
        return true;
    };
    const auto finish_ogg = [&](TagLib::File& file, const Chosen& chosen, AVCodecID codec) {
        if (!finish(file, chosen))
            return false;
        hold_to_ogg_bytes(file, codec, bytes, data);
        return true;
    };
    switch (kind) {
        case Container::Mpeg: {
            // TagLib keeps an MPEG file valid when it finds no audio frame at all (only the tags), so a text
            // file named ".mp3" would pass: a readable one has a frame, and so a sample rate.
            TagLib::MPEG::File file(stream, frames, true, STYLE);
            const auto* properties = file.audioProperties();
            return file.isValid() && properties && properties->sampleRate() > 0 && finish(file, choose_mpeg(file));
        }
        case Container::Flac: {
            TagLib::FLAC::File file(stream, frames, true, STYLE);
            return file.isValid() && finish(file, choose_flac(file));
        }
        case Container::Aiff: {
            TagLib::RIFF::AIFF::File file(stream, true, STYLE);
            return file.isValid() && finish(file, file.hasID3v2Tag() ? id3v2(file.tag()) : Chosen{});
        }
        case Container::Wav: {
            TagLib::RIFF::WAV::File file(stream, true, STYLE);
            if (!file.isValid())
                return false;
            Chosen chosen;
            if (file.hasID3v2Tag())
                chosen = id3v2(file.ID3v2Tag());
            else if (file.hasInfoTag())
                chosen = plain(file.InfoTag());
            return finish(file, chosen);
        }
        case Container::Vorbis: {
            TagLib::Ogg::Vorbis::File file(stream, true, STYLE);
            return file.isValid() && finish_ogg(file, xiph(file.tag()), AV_CODEC_ID_VORBIS);
        }
        case Container::Opus: {
            // TagLib's rate of an Opus file is 48 kHz, the rate its granules count at.
            TagLib::Ogg::Opus::File file(stream, true, STYLE);
            return file.isValid() && finish_ogg(file, xiph(file.tag()), AV_CODEC_ID_OPUS);
        }
        case Container::Speex: {
            TagLib::Ogg::Speex::File file(stream, true, STYLE);
            return file.isValid() && finish_ogg(file, xiph(file.tag()), AV_CODEC_ID_SPEEX);
        }
        case Container::Mp4: {
            TagLib::MP4::File file(stream, true, STYLE);
            if (!file.isValid())
                return false;
            Chosen chosen;
            if (file.hasMP4Tag()) {
                chosen.tag = file.tag();
                chosen.mp4 = file.tag();
            }
            return finish(file, chosen);
        }
        case Container::Ape: {
            TagLib::APE::File file(stream, true, STYLE);
            return file.isValid() && finish(file, choose_ape_first(file));
        }
        case Container::Mpc: {
            TagLib::MPC::File file(stream, true, STYLE);
            return file.isValid() && finish(file, choose_ape_first(file));
        }
        case Container::Wavpack: {
            TagLib::WavPack::File file(stream, true, STYLE);
            return file.isValid() && finish(file, choose_ape_first(file));
        }
    }
    return false;
}

}  // namespace

bool has_tag_reader(std::string_view extension) {
    return container_of(extension).has_value();
}

std::expected<TagData, TagReadError> read_tag_data(const std::string& path, PictureRead picture) {
    const auto kind = container_of(extension_of(path));
    // Opened before anything is asked of it, so the checks and the read see one file. O_NONBLOCK: a pipe
    // named like music must not hold the import up (it is refused below).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        // What cannot be opened may still be no file at all (a socket).
        if (error != ENOENT && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return std::unexpected(TagReadError{TagReadErrorKind::NotAFile, "it is not a file"});
        return std::unexpected(TagReadError{TagReadErrorKind::Unopenable, "it cannot be opened"});
    }
    const auto refuse = [fd](TagReadErrorKind kind, std::string reason) -> std::expected<TagData, TagReadError> {
        ::close(fd);
        return std::unexpected(TagReadError{kind, std::move(reason)});
    };
    if (!S_ISREG(status.st_mode))
        return refuse(TagReadErrorKind::NotAFile, "it is not a file");
    if (status.st_size == 0)
        return refuse(TagReadErrorKind::Empty, "the file is empty");
    if (!kind || static_cast<std::uint64_t>(status.st_size) > MAX_TAGGED_FILE_BYTES) {
        ::close(fd);
        return TagData{};
    }
    silence_taglib();
    // Read-only: TagLib would otherwise open the user's music for writing. The stream owns the descriptor.
    TagLib::FileStream stream(fd, true);
    if (!stream.isOpen())
        return refuse(TagReadErrorKind::Unopenable, "it cannot be opened");
    TagData data;
    if (!read_container(*kind, &stream, static_cast<std::uint64_t>(status.st_size), picture, data))
        return std::unexpected(
            TagReadError{TagReadErrorKind::Unparsable, "it is not a readable ." + extension_of(path) + " file"});
    return data;
}

}  // namespace tolvex::library
