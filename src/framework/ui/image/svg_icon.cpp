/*
 * Turns SVG text into pictures in two cached steps. from_text looks the text up in a per-thread
 * table and parses it on a miss; render then rasterises the parsed document and keeps the picture
 * with that document, so its holders share it. The table evicts by age of insertion, the pictures
 * by last use. An evicted document lives on while an element still holds it.
 */
#include "framework/ui/image/svg_icon.h"

#include "framework/reactive/thread_slot.h"

#include <QPainter>
#include <QSvgRenderer>

#include <list>
#include <unordered_map>

namespace framework::ui {

namespace {

// Per document: a few sizes times a few colours (a hover colour, a selected one).
constexpr std::size_t MAX_RENDERS_PER_ICON = 32;
// Documents kept alive by the text cache even while no element shows them.
constexpr std::size_t MAX_CACHED_DOCUMENTS = 256;

std::size_t g_parse_count = 0;

struct RenderKey {
    int width, height;
    std::uint32_t argb;
    bool operator==(const RenderKey&) const = default;
};

// Clamps each channel to 0..1 and rounds by adding 0.5 before the cast truncates: 0.5 becomes
// 127.5 + 0.5 = 128. Colours that round to the same bytes share one cached picture.
std::uint32_t pack(Rgba c) {
    auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

struct DocumentCache {
    std::unordered_map<std::string, std::shared_ptr<SvgIcon>> by_text;
    std::list<std::string> order;  // oldest first
};

// In the thread's runtime, so the renderers (QObjects) go before the application does.
const reactive::ThreadSlot<DocumentCache> SVG_DOCUMENTS("the SVG document cache is made on first use");

DocumentCache& documents() {
    if (auto* existing = SVG_DOCUMENTS.try_get())
        return *existing;
    SVG_DOCUMENTS.set(DocumentCache{});
    return SVG_DOCUMENTS.get();
}

}  // namespace

struct SvgIcon::Impl {
    QSvgRenderer renderer;
    std::list<std::pair<RenderKey, QImage>> renders;  // newest first
};

SvgIcon::~SvgIcon() = default;

std::shared_ptr<SvgIcon> SvgIcon::from_text(const std::string& text) {
    auto& cache = documents();
    if (auto found = cache.by_text.find(text); found != cache.by_text.end())
        return found->second;
    std::shared_ptr<SvgIcon> icon(new SvgIcon());
    icon->m_impl = std::make_unique<Impl>();
    // An oversized text is not loaded, so its renderer stays invalid, yet the icon is cached like
    // the others and later calls get it back without a new check.
    if (text.size() <= MAX_SVG_BYTES) {
        QByteArray bytes = QByteArray::fromStdString(text);
        icon->m_uses_current_colour = bytes.contains("currentColor");
        if (icon->m_uses_current_colour)
            bytes.replace("currentColor", "#000000");
        icon->m_impl->renderer.load(bytes);
        ++g_parse_count;
    }
    cache.by_text.emplace(text, icon);
    cache.order.push_back(text);
    // A hit does not move its text back in the order. order and by_text hold the same texts, so
    // both drop the entry together: the 257th document pushes out the first.
    if (cache.order.size() > MAX_CACHED_DOCUMENTS) {
        cache.by_text.erase(cache.order.front());
        cache.order.pop_front();
    }
    return icon;
}

bool SvgIcon::is_valid() const {
    return m_impl && m_impl->renderer.isValid();
}

QSizeF SvgIcon::natural_size() const {
    if (!is_valid())
        return {};
    // isEmpty is also true when only one side is zero, so such a size falls through to the view
    // box.
    const QSize size = m_impl->renderer.defaultSize();
    if (!size.isEmpty())
        return QSizeF(size);
    return m_impl->renderer.viewBoxF().size();
}

QImage SvgIcon::render(int width, int height, Rgba colour) {
    if (!is_valid() || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return {};
    // Without currentColor the colour part is 0, so requests in different colours find the same
    // picture.
    const RenderKey key{width, height, m_uses_current_colour ? pack(colour) : 0};
    auto& renders = m_impl->renders;
    for (auto it = renders.begin(); it != renders.end(); ++it)
        if (it->first == key) {
            renders.splice(renders.begin(), renders, it);
            return it->second;
        }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would show through wherever the drawing paints
    // nothing.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_impl->renderer.render(&painter, QRectF(0, 0, width, height));
        if (m_uses_current_colour) {
            // The mask keeps its coverage in alpha; SourceIn paints the colour through it.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a));
        }
    }
    renders.emplace_front(key, image);
    if (renders.size() > MAX_RENDERS_PER_ICON)
        renders.pop_back();
    return image;
}

std::size_t SvgIcon::cached_renders() const {
    return m_impl ? m_impl->renders.size() : 0;
}
std::size_t SvgIcon::parse_count() {
    return g_parse_count;
}

}  // namespace framework::ui
