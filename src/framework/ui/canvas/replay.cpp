#include "framework/ui/canvas/replay.h"

#include "framework/ui/canvas/drawing.h"
#include "framework/ui/canvas/fill_pairs.h"
#include "framework/ui/canvas/image_cache.h"
#include "framework/ui/canvas/limits.h"
#include "framework/ui/canvas/overloaded.h"
#include "framework/ui/canvas/path_builder.h"
#include "framework/ui/canvas/qt_paint.h"
#include "framework/ui/canvas/round_stroke.h"
#include "framework/ui/canvas/shadow.h"
#include "framework/ui/canvas/solid_fill.h"
#include "framework/ui/canvas/sprite_stamp.h"
#include "framework/ui/canvas/stroke_outline.h"
#include "framework/ui/canvas/stroke_tiles.h"
#include "framework/ui/canvas/text_strokes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace framework::ui::canvas {

namespace {

// The drawing state that save and restore keep (the transform and clip live in the QPainter).
struct DrawState {
    Paint fill = Colour{0, 0, 0, 255};
    Paint stroke = Colour{0, 0, 0, 255};
    float line_width = 1.0F;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    ShadowStyle shadow{QColor(0, 0, 0, 0)};
    float global_alpha = 1.0F;
    CompositeOperation composite = CompositeOperation::SourceOver;
    QFont font = to_qfont(DEFAULT_CSS_FONT);
    TextAlign align = TextAlign::Start;
    TextBaseline baseline = TextBaseline::Alphabetic;
};

// The canvas's miter limit is 10 line widths from the inside corner; Qt counts half as far.
constexpr double QT_MITER_LIMIT = 5.0;

// Qt's raster engine fills or strokes a path in time that grows with the area its bounding box covers
// for every shape in it, so one path of thousands of small shapes spread over the canvas (the dots of a
// map) takes seconds. A non-zero path with more shapes than this is painted shape by shape: the same
// union where its shapes are apart; where two translucent shapes overlap the overlap is painted twice.
// Even-odd paths are kept whole, since their shapes cut holes in each other.
constexpr int SPLIT_SHAPES_ABOVE = 64;

// The path's shapes (one per move-to) when there are more than SPLIT_SHAPES_ABOVE, else nothing.
std::vector<QPainterPath> split_shapes(const QPainterPath& path) {
    int moves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        moves += path.elementAt(i).isMoveTo() ? 1 : 0;
    if (moves <= SPLIT_SHAPES_ABOVE)
        return {};
    std::vector<QPainterPath> shapes;
    shapes.reserve(static_cast<std::size_t>(moves));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            shapes.emplace_back(QPointF(e));
        } else if (e.isLineTo()) {
            shapes.back().lineTo(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            shapes.back().cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    return shapes;
}

// What a fill or stroke paints, in user coordinates, for the shadow cache: how it is painted, then the
// path's elements.
std::string shape_key(std::string how, const QPainterPath& path) {
    how.push_back('\0');
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const double values[] = {static_cast<double>(e.type), e.x, e.y};
        how.append(reinterpret_cast<const char*>(values), sizeof values);
    }
    return how;
}

bool finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A command that paints (rather than setting state or building the current path).
bool paints(const Command& command) {
    return std::holds_alternative<command::Fill>(command) || std::holds_alternative<command::Stroke>(command) ||
           std::holds_alternative<command::FillRect>(command) || std::holds_alternative<command::StrokeRect>(command) ||
           std::holds_alternative<command::ClearRect>(command) || std::holds_alternative<command::DrawImage>(command) ||
           std::holds_alternative<command::FillText>(command) || std::holds_alternative<command::StrokeText>(command);
}

class Replayer {
public:
    Replayer(QPainter& painter, ImageCache* images, ReplayStart start = ReplayStart::OverTarget)
        : m_painter(painter),
          m_images(images),
          m_builder(m_path),
          m_clear_first(start == ReplayStart::FromTransparent) {}
    Replayer(QPainter& painter, const FoundImages& found, ReplayStart start)
        : m_painter(painter),
          m_images(nullptr),
          m_found(&found),
          m_builder(m_path),
          m_clear_first(start == ReplayStart::FromTransparent) {}

    ReplayReport run(const Drawing& drawing, CommandRange range = {}) {
        m_painter.save();
        m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const std::span<const Command> commands =
            std::span(drawing.commands()).first(std::min(range.end, drawing.commands().size()));
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (i < range.first) {
                if (!paints(commands[i]))
                    std::visit([this](const auto& c) { apply(c); }, commands[i]);
                continue;
            }
            ++m_report.commands;
            if (m_clear_first && paints(commands[i])) {
                m_clear_first = false;
                if (paint_first_background(commands[i]))
                    continue;
                clear_target();
            }
            if (paint_fill_pair(commands, i)) {
                m_report.commands += 2;
                i += 2;
                continue;
            }
            std::visit([this](const auto& c) { apply(c); }, commands[i]);
        }
        if (m_clear_first)
            clear_target();
        // Saves left open still hold painter states.
        for (std::size_t i = 0; i < m_stack.size(); ++i)
            m_painter.restore();
        m_painter.restore();
        return m_report;
    }

private:
    // The first paint onto a picture of its own: a plain fill of the rectangle that covers the whole
    // target writes every pixel, so it is written as it would land on transparent pixels (no clearing,
    // nothing read back); false when commands[at] is not such a fill.
    bool paint_first_background(const Command& command) {
        const auto* fill = std::get_if<command::FillRect>(&command);
        if (!fill || m_state.global_alpha != 1.0F || m_state.composite != CompositeOperation::SourceOver ||
            m_state.shadow.is_visible() || m_painter.hasClipping())
            return false;
        const auto rect = rect_of(fill->x, fill->y, fill->w, fill->h);
        if (!rect)
            return false;
        m_painter.setOpacity(1.0);
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return fill_whole_image(m_painter, *rect, to_qbrush(m_state.fill));
    }

    // Every pixel of the target made transparent, whatever the clip and transform.
    void clear_target() {
        m_painter.save();
        m_painter.setClipping(false);
        m_painter.resetTransform();
        m_painter.setOpacity(1.0);
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QPaintDevice* device = m_painter.device();
        m_painter.fillRect(QRectF(0, 0, device->width(), device->height()), Qt::transparent);
        m_painter.restore();
    }

    // An opaque fill of a shared path and a second fill of it right after, painted as one fill of the
    // second colour blended onto the first (see fill_pairs.h); false when commands[at] starts no such pair.
    bool paint_fill_pair(std::span<const Command> commands, std::size_t at) {
        const auto* under = std::get_if<Colour>(&m_state.fill);
        if (!under || under->a != 255 || m_state.global_alpha != 1.0F ||
            m_state.composite != CompositeOperation::SourceOver || m_state.shadow.is_visible())
            return false;
        const std::optional<Colour> over = second_fill_of_pair(commands, at);
        const std::optional<Colour> blended = over ? blend_onto_opaque(*under, *over) : std::nullopt;
        if (!blended)
            return false;
        m_state.fill = *blended;
        apply(std::get<command::Fill>(commands[at]));
        m_state.fill = *over;
        return true;
    }

    // State.
    void apply(const command::Save&) {
        if (m_stack.size() >= MAX_SAVE_DEPTH) {
            ++m_ignored_saves;
            return;
        }
        m_stack.push_back(m_state);
        m_painter.save();
    }
    void apply(const command::Restore&) {
        if (m_ignored_saves > 0) {
            --m_ignored_saves;
            return;
        }
        if (m_stack.empty())
            return;
        m_state = std::move(m_stack.back());
        m_stack.pop_back();
        m_painter.restore();
    }
    void apply(const command::Translate& c) {
        const float x = c.x.value(), y = c.y.value();
        if (!finite({x, y}))
            return skip();
        m_painter.translate(x, y);
    }
    void apply(const command::Rotate& c) {
        const float angle = c.angle.value();
        if (!finite({angle}))
            return skip();
        m_painter.rotate(angle * 180.0 / std::numbers::pi);
    }
    void apply(const command::Scale& c) {
        const float x = c.x.value(), y = c.y.value();
        if (!finite({x, y}))
            return skip();
        m_painter.scale(x, y);
    }

    // The current path, kept in canvas coordinates (each point through the transform of its moment).
    void apply(const command::BeginPath&) {
        m_builder.begin();
        m_path_box.reset();
        m_path_empty = true;
        m_held.clear();
        m_held_transforms.clear();
        m_dots.clear();
        m_dots_only = true;
        m_dot_radius = 0.0;
        m_dot_move.reset();
    }
    void apply(const command::MoveTo& c) {
        not_one_box();
        if (m_dot_move)
            leave_dots();
        const float x = c.x.value(), y = c.y.value();
        if (m_dots_only)
            m_held.push_back({false, false, held_transform(), {x, y}});
        else
            m_builder.move_to(x, y, m_painter.transform());
        m_dot_move = m_painter.transform().map(QPointF(x, y));
    }
    void apply(const command::LineTo& c) {
        not_one_box();
        leave_dots();
        m_builder.line_to(c.x.value(), c.y.value(), m_painter.transform());
    }
    void apply(const command::Arc& c) {
        not_one_box();
        note_dot(c);
        const std::array<float, 5> v{c.cx.value(), c.cy.value(), c.radius.value(), c.start.value(), c.end.value()};
        if (m_dots_only)
            m_held.push_back({true, c.counter_clockwise, held_transform(), v});
        else
            m_builder.arc(v[0], v[1], v[2], v[3], v[4], c.counter_clockwise, m_painter.transform());
    }
    void apply(const command::RoundRect& c) {
        note_box(c.x, c.y, c.w, c.h, {c.radii[0].value(), c.radii[1].value(), c.radii[2].value(), c.radii[3].value()});
        leave_dots();
        m_builder.round_rect(c.x.value(), c.y.value(), c.w.value(), c.h.value(),
                             {c.radii[0].value(), c.radii[1].value(), c.radii[2].value(), c.radii[3].value()},
                             m_painter.transform());
    }

    // While the current path may still be painted as dots, its moves and arcs are held instead of being
    // built into the path; they are built, in order, once anything else needs the path. A step names
    // its transform by its place in a list that grows only when the transform changes: thousands of
    // dots are held in a few hundred kilobytes.
    struct HeldStep {
        bool arc = false;
        bool counter_clockwise = false;
        std::uint32_t transform = 0;
        std::array<float, 5> values{};  // move: x y; arc: cx cy radius start end
    };
    std::uint32_t held_transform() {
        if (m_held_transforms.empty() || m_held_transforms.back() != m_painter.transform())
            m_held_transforms.push_back(m_painter.transform());
        return static_cast<std::uint32_t>(m_held_transforms.size() - 1);
    }
    void build_held() {
        for (const HeldStep& step : m_held) {
            const auto& v = step.values;
            const QTransform& t = m_held_transforms[step.transform];
            if (step.arc)
                m_builder.arc(v[0], v[1], v[2], v[3], v[4], step.counter_clockwise, t);
            else
                m_builder.move_to(v[0], v[1], t);
        }
        m_held.clear();
        m_held_transforms.clear();
    }
    void leave_dots() {
        m_dots_only = false;
        build_held();
    }

    // A path made only of many whole circles of one radius, each begun by a move to its start (a map's
    // station dots), is painted from one small picture of the circle placed at each centre (rounded to
    // whole pixels): thousands of dots then cost a few milliseconds instead of a rasterised path each.
    void note_dot(const command::Arc& c) {
        const QTransform t = m_painter.transform();
        const float cx = c.cx.value(), cy = c.cy.value(), r = c.radius.value(), start = c.start.value();
        const double sweep = arc_sweep(start, c.end.value(), c.counter_clockwise);
        const bool uniform = t.type() <= QTransform::TxScale && std::abs(std::abs(t.m11()) - std::abs(t.m22())) < 1e-9;
        // Dots begin at angle 0, where the start point needs no cosine.
        const QPointF first =
            t.map(start == 0.0F ? QPointF(cx + r, cy) : QPointF(cx + r * std::cos(start), cy + r * std::sin(start)));
        const bool begun =
            m_dot_move && std::abs(m_dot_move->x() - first.x()) < 1e-3 && std::abs(m_dot_move->y() - first.y()) < 1e-3;
        const double radius = r * std::abs(t.m11());
        if (!finite({cx, cy, r, start}) || !(r > 0.0F) || std::abs(sweep) < 2 * std::numbers::pi || !uniform ||
            !begun || (!m_dots.empty() && radius != m_dot_radius)) {
            leave_dots();
        } else {
            m_dot_radius = radius;
            m_dots.push_back(t.map(QPointF(cx, cy)));
        }
        m_dot_move.reset();
    }

    bool paints_as_dots() const {
        return m_dots_only && m_dots.size() > static_cast<std::size_t>(SPLIT_SHAPES_ABOVE) &&
               !m_state.shadow.is_visible() && m_dot_radius < 64.0 && m_painter.transform().isInvertible();
    }

    // fill: the brush; stroke: the pen (its width in device pixels).
    void paint_dots(const QBrush& brush, std::optional<QPen> pen) {
        const double pen_width = pen ? pen->widthF() * std::abs(m_painter.transform().m11()) : 0.0;
        // An even side puts the circle's centre on a pixel corner, where whole-pixel centres land exactly.
        const int side = 2 * static_cast<int>(std::ceil(m_dot_radius + pen_width / 2)) + 4;
        const double middle = side / 2.0;
        QImage dot(side, side, QImage::Format_ARGB32_Premultiplied);
        dot.fill(Qt::transparent);
        {
            QPainter sprite(&dot);
            sprite.setRenderHint(QPainter::Antialiasing);
            if (pen) {
                QPen device_pen = *pen;
                device_pen.setWidthF(pen_width);
                sprite.setPen(device_pen);
                sprite.setBrush(Qt::NoBrush);
            } else {
                sprite.setPen(Qt::NoPen);
                sprite.setBrush(brush);
            }
            sprite.drawEllipse(QPointF(middle, middle), m_dot_radius, m_dot_radius);
        }
        double left = m_dots.front().x(), right = left, top = m_dots.front().y(), bottom = top;
        for (const QPointF& centre : m_dots) {
            left = std::min(left, centre.x());
            right = std::max(right, centre.x());
            top = std::min(top, centre.y());
            bottom = std::max(bottom, centre.y());
        }
        const QRectF bounds(left - middle, top - middle, right - left + side, bottom - top + side);
        bool invertible = false;
        const QRectF user_bounds = m_painter.transform().inverted(&invertible).mapRect(bounds);
        std::vector<QPoint> corners;
        corners.reserve(m_dots.size());
        for (const QPointF& centre : m_dots)
            corners.emplace_back(static_cast<int>(std::round(centre.x() - middle)),
                                 static_cast<int>(std::round(centre.y() - middle)));
        paint(user_bounds, [&](QPainter& p) {
            p.save();
            p.resetTransform();
            stamp_sprite(p, dot, corners, StampOrder::Any);
            p.restore();
        });
    }
    void apply(const command::Rect& c) {
        note_box(c.x, c.y, c.w, c.h, {0.0F, 0.0F, 0.0F, 0.0F});
        leave_dots();
        m_builder.rect(c.x.value(), c.y.value(), c.w.value(), c.h.value(), m_painter.transform());
    }
    void apply(const command::ClosePath&) {
        not_one_box();
        leave_dots();
        m_builder.close();
    }

    // While the current path is one rectangle or rounded rectangle, its shape is kept with the transform
    // it was drawn under, so that a fill's shadow can be worked out as a box's (see shadow_shapes.h).
    struct PathBox {
        float x = 0, y = 0, w = 0, h = 0;
        std::array<float, 4> radii{};
        QTransform transform;
    };
    void note_box(const Number& x, const Number& y, const Number& w, const Number& h, std::array<float, 4> radii) {
        if (m_path_empty)
            m_path_box = PathBox{x.value(), y.value(), w.value(), h.value(), radii, m_painter.transform()};
        else
            m_path_box.reset();
        m_path_empty = false;
    }
    void not_one_box() {
        m_path_box.reset();
        m_path_empty = false;
    }

    // The alpha a paint fills with everywhere, when it has one.
    static std::optional<double> one_alpha(const Paint& paint) {
        if (const auto* colour = std::get_if<Colour>(&paint))
            return colour->a / 255.0;
        const auto& gradient = std::get<Gradient>(paint);
        const auto& stops = gradient.stops();
        if (gradient.is_valid() && !stops.empty() &&
            std::all_of(stops.begin(), stops.end(), [](const GradientStop& stop) { return stop.colour.a == 255; }))
            return 1.0;
        return std::nullopt;
    }

    // The current path as a box in the current user coordinates, filled with paint, if it is one with
    // the same radius at every corner (radii that do not fit scaled down as the path builder does).
    std::optional<ShadowShape> path_box(const Paint& paint) const {
        if (!m_path_box || m_path_box->transform != m_painter.transform())
            return std::nullopt;
        const std::optional<double> alpha = one_alpha(paint);
        const PathBox& b = *m_path_box;
        if (!alpha || !finite({b.x, b.y, b.w, b.h}))
            return std::nullopt;
        const auto [tl, tr, br, bl] = b.radii;
        if (tl != tr || tl != br || tl != bl || !(tl >= 0.0F))
            return std::nullopt;
        const QRectF rect =
            QRectF(std::clamp(b.x, -MAX_COORDINATE, MAX_COORDINATE), std::clamp(b.y, -MAX_COORDINATE, MAX_COORDINATE),
                   std::clamp(b.w, -MAX_COORDINATE, MAX_COORDINATE), std::clamp(b.h, -MAX_COORDINATE, MAX_COORDINATE))
                .normalized();
        const double radius = std::min({static_cast<double>(tl), rect.width() / 2, rect.height() / 2});
        return ShadowBox{rect, radius, *alpha};
    }

    // The path a fill, stroke or clip uses, in the current user coordinates.
    std::optional<QPainterPath> user_path(const SharedPath& shared) {
        if (shared) {
            auto [found, inserted] = m_shared_paths.try_emplace(shared.get());
            if (inserted) {
                PathBuilder builder(found->second);
                builder.add(*shared, QTransform());
            }
            return found->second;
        }
        build_held();
        bool invertible = false;
        const QTransform inverse = m_painter.transform().inverted(&invertible);
        if (!invertible)
            return std::nullopt;
        return inverse.map(m_path);
    }

    void apply(const command::Fill& c) {
        const QBrush brush = to_qbrush(m_state.fill);
        if (!c.path && paints_as_dots() && brush.style() == Qt::SolidPattern) {
            paint_dots(brush, std::nullopt);
            return;
        }
        auto path = user_path(c.path);
        if (!path)
            return skip();
        path->setFillRule(c.rule == FillRule::Evenodd ? Qt::OddEvenFill : Qt::WindingFill);
        const auto key = [&] {
            return shape_key((c.rule == FillRule::Evenodd ? "fill evenodd " : "fill nonzero ") + describe(m_state.fill),
                             *path);
        };
        if (c.rule == FillRule::Nonzero) {
            if (const std::vector<QPainterPath> shapes = split_shapes(*path); !shapes.empty()) {
                paint(
                    path->boundingRect(),
                    [&](QPainter& p) {
                        for (const QPainterPath& shape : shapes)
                            fill_path(p, shape, brush);
                    },
                    key, nullptr, ShadowDrawing::Fills);
                return;
            }
        }
        const std::optional<ShadowShape> box = c.path ? std::nullopt : path_box(m_state.fill);
        paint(
            path->boundingRect(), [&](QPainter& p) { fill_path(p, *path, brush); }, key, box ? &*box : nullptr,
            ShadowDrawing::Fills);
    }
    void apply(const command::Stroke& c) {
        if (!c.path && paints_as_dots()) {
            const QPen pen = current_pen();
            if (pen.brush().style() == Qt::SolidPattern) {
                paint_dots(pen.brush(), pen);
                return;
            }
        }
        auto path = user_path(c.path);
        if (!path)
            return skip();
        stroke_path(*path);
    }
    void apply(const command::Clip& c) {
        auto path = user_path(c.path);
        if (!path)
            return skip();
        path->setFillRule(c.rule == FillRule::Evenodd ? Qt::OddEvenFill : Qt::WindingFill);
        m_painter.setClipPath(*path, Qt::IntersectClip);
    }
    void apply(const command::FillRect& c) {
        const auto rect = rect_of(c.x, c.y, c.w, c.h);
        if (!rect)
            return skip();
        // Without a shadow, a rectangle wholly off the picture paints nothing: a strip of a layer meets
        // every command of the drawing (the waterfall's 4,600 cells), and its brush is not worth making.
        const QPaintDevice* device = m_painter.device();
        if (!m_state.shadow.is_visible() &&
            !m_painter.deviceTransform().mapRect(*rect).intersects(QRectF(0, 0, device->width(), device->height())))
            return;
        const QBrush brush = to_qbrush(m_state.fill);
        const auto key = [&] {
            QPainterPath path;
            path.addRect(*rect);
            return shape_key("fill rect " + describe(m_state.fill), path);
        };
        const std::optional<double> alpha = one_alpha(m_state.fill);
        const std::optional<ShadowShape> box =
            alpha ? std::optional<ShadowShape>(ShadowBox{*rect, 0.0, *alpha}) : std::nullopt;
        paint(
            *rect, [&](QPainter& p) { fill_rect(p, *rect, brush); }, key, box ? &*box : nullptr, ShadowDrawing::Fills);
    }
    void apply(const command::StrokeRect& c) {
        const auto rect = rect_of(c.x, c.y, c.w, c.h);
        if (!rect)
            return skip();
        QPainterPath path;
        path.addRect(*rect);
        stroke_path(path);
    }
    void apply(const command::ClearRect& c) {
        const auto rect = rect_of(c.x, c.y, c.w, c.h);
        if (!rect)
            return skip();
        m_painter.save();
        m_painter.setOpacity(1.0);
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
        m_painter.fillRect(*rect, Qt::transparent);
        m_painter.restore();
    }

    // Styles. An invalid value leaves the state as it was.
    void apply(const command::SetFillStyle& c) { m_state.fill = c.paint; }
    void apply(const command::SetStrokeStyle& c) { m_state.stroke = c.paint; }
    void apply(const command::SetLineWidth& c) {
        const float width = c.width.value();
        if (!(width > 0.0F) || !std::isfinite(width))
            return skip();
        m_state.line_width = std::min(width, MAX_COORDINATE);
    }
    void apply(const command::SetLineCap& c) { m_state.cap = c.cap; }
    void apply(const command::SetLineJoin& c) { m_state.join = c.join; }
    void apply(const command::SetShadowColour& c) { m_state.shadow.colour = to_qcolor(c.colour); }
    void apply(const command::SetShadowBlur& c) {
        const float blur = c.blur.value();
        if (!(blur >= 0.0F) || !std::isfinite(blur))
            return skip();
        m_state.shadow.blur = std::min(blur, MAX_SHADOW_BLUR);
    }
    void apply(const command::SetShadowOffset& c) {
        const float x = c.x.value(), y = c.y.value();
        if (!finite({x, y}))
            return skip();
        m_state.shadow.offset_x = std::clamp(x, -MAX_COORDINATE, MAX_COORDINATE);
        m_state.shadow.offset_y = std::clamp(y, -MAX_COORDINATE, MAX_COORDINATE);
    }
    void apply(const command::SetGlobalAlpha& c) {
        const float alpha = c.alpha.value();
        if (!(alpha >= 0.0F && alpha <= 1.0F))
            return skip();
        m_state.global_alpha = alpha;
    }
    void apply(const command::SetCompositeOperation& c) { m_state.composite = c.operation; }

    void apply(const command::DrawImage& c) {
        const QImage* image = find_image(c.address);
        if (!image) {
            ++m_report.images_missing;
            return;
        }
        const auto dest = rect_of(c.destination[0], c.destination[1], c.destination[2], c.destination[3]);
        if (!dest)
            return skip();
        QRectF source = image->rect();
        QRectF target = dest->normalized();
        if (c.source) {
            const auto wanted = rect_of((*c.source)[0], (*c.source)[1], (*c.source)[2], (*c.source)[3]);
            if (!wanted)
                return skip();
            const QRectF asked = wanted->normalized();
            source = asked & QRectF(image->rect());
            if (source.isEmpty() || asked.isEmpty())
                return;
            // A source rectangle reaching past the image is cut, and the destination in proportion.
            const double sx = target.width() / asked.width();
            const double sy = target.height() / asked.height();
            target =
                QRectF(target.left() + (source.left() - asked.left()) * sx,
                       target.top() + (source.top() - asked.top()) * sy, source.width() * sx, source.height() * sy);
        }
        if (target.isEmpty())
            return;
        paint(target, [&](QPainter& p) { p.drawImage(target, *image, source); });
    }

    // Text.
    void apply(const command::SetFont& c) { m_state.font = to_qfont(c.font); }
    void apply(const command::SetTextAlign& c) { m_state.align = c.align; }
    void apply(const command::SetTextBaseline& c) { m_state.baseline = c.baseline; }
    void apply(const command::FillText& c) { draw_text(c.text, c.x, c.y, c.max_width, false); }
    void apply(const command::StrokeText& c) { draw_text(c.text, c.x, c.y, c.max_width, true); }

    void draw_text(const std::string& utf8, const Number& nx, const Number& ny, const std::optional<Number>& max,
                   bool stroked) {
        const float x = nx.value(), y = ny.value();
        const float max_width = max ? max->value() : 0.0F;
        if (!finite({x, y}) || (max && !(max_width > 0.0F)))
            return skip();
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        if (text.isEmpty())
            return;
        const QFontMetricsF metrics(m_state.font, m_painter.device());
        const double width = metrics.horizontalAdvance(text);
        const double ascent = metrics.ascent();
        const double descent = metrics.descent();
        double left = x;
        switch (m_state.align) {
            case TextAlign::Start:
            case TextAlign::Left:
                break;
            case TextAlign::End:
            case TextAlign::Right:
                left = x - width;
                break;
            case TextAlign::Center:
                left = x - width / 2;
                break;
        }
        double baseline = y;
        switch (m_state.baseline) {
            case TextBaseline::Alphabetic:
                break;
            case TextBaseline::Top:
                baseline = y + ascent;
                break;
            case TextBaseline::Hanging:
                baseline = y + ascent * 0.8;  // the hanging baseline of Latin fonts sits near 80 % of the ascent
                break;
            case TextBaseline::Middle:
                baseline = y + (ascent - descent) / 2;
                break;
            case TextBaseline::Ideographic:
            case TextBaseline::Bottom:
                baseline = y - descent;
                break;
        }
        m_painter.save();
        // Too wide for the maximum: condensed horizontally about the anchor, as browsers do.
        if (max && width > max_width) {
            m_painter.translate(x, 0);
            m_painter.scale(max_width / width, 1.0);
            m_painter.translate(-x, 0);
        }
        const QRectF bounds(left, baseline - ascent, width, ascent + descent);
        if (stroked) {
            // Without a shadow, alpha or another compositing, from a kept picture (a name's halo).
            const bool plain = !m_state.shadow.is_visible() && m_state.global_alpha == 1.0F &&
                               m_state.composite == CompositeOperation::SourceOver;
            if (plain) {
                m_painter.setOpacity(1.0);
                m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
            if (!plain || !stroke_text_kept(m_painter, text, m_state.font, {left, baseline}, current_pen())) {
                QPainterPath path;
                path.addText(QPointF(left, baseline), m_state.font, text);
                stroke_path(path);
            }
        } else {
            const QBrush brush = to_qbrush(m_state.fill);
            const QFont font = m_state.font;
            paint(bounds, [&](QPainter& p) {
                p.setFont(font);
                p.setPen(QPen(brush, 0));
                p.drawText(QPointF(left, baseline), text);
            });
        }
        m_painter.restore();
    }

    // Shared steps.
    void stroke_path(const QPainterPath& path) {
        const QPen pen = current_pen();
        const auto key = [&] {
            std::string how = "stroke " + describe(m_state.stroke);
            const double style[] = {pen.widthF(), static_cast<double>(pen.capStyle()),
                                    static_cast<double>(pen.joinStyle()), pen.miterLimit()};
            how.append(reinterpret_cast<const char*>(style), sizeof style);
            return shape_key(std::move(how), path);
        };
        if (!is_hairline(m_painter, pen) && is_round_polyline(path, pen)) {
            // With round joins and caps, a polyline (or many: a set of spokes) is rasterised by distance,
            // its subpaths' union at once (see round_stroke.h). The shadow takes bounds that need no
            // outline of the whole line. The path is split into shapes only where that cannot be done.
            paint(
                polyline_stroke_bounds(path, pen),
                [&](QPainter& p) {
                    if (stroke_round_polyline(p, path, pen))
                        return;
                    const std::vector<QPainterPath> shapes = split_shapes(path);
                    if (shapes.empty() && !stroke_in_tiles(p, path, pen))
                        p.strokePath(path, pen);
                    for (const QPainterPath& shape : shapes)
                        p.strokePath(shape, pen);
                },
                key, nullptr, ShadowDrawing::Fills);
            return;
        }
        const std::vector<QPainterPath> shapes = split_shapes(path);
        if (shapes.empty() && is_long_polyline(path) && !is_hairline(m_painter, pen)) {
            // Stroked tile by tile, each from the segments near it (see stroke_tiles.h); the shadow takes
            // bounds that need no outline of the whole line.
            paint(
                polyline_stroke_bounds(path, pen),
                [&](QPainter& p) {
                    if (!stroke_in_tiles(p, path, pen))
                        p.strokePath(path, pen);
                },
                key, nullptr,
                // A solid pen is always stroked as fills, on the shadow's mask too.
                pen.brush().style() == Qt::SolidPattern ? ShadowDrawing::Fills : ShadowDrawing::Any);
            return;
        }
        if (shapes.empty() && (m_state.shadow.is_visible() || is_wide_lone_segment(path, pen))) {
            // One outline serves the shadow's bounds, its mask and the stroke itself; a lone segment's
            // is built directly rather than by Qt's general stroker.
            const QPainterPath outline = stroke_outline(path, pen);
            const QBrush brush = pen.brush();
            const std::optional<ShadowShape> segment = lone_segment(path, pen);
            paint(
                outline.boundingRect(), [&](QPainter& p) { fill_path(p, outline, brush); }, key,
                segment ? &*segment : nullptr, ShadowDrawing::Fills);
            return;
        }
        QRectF bounds = path.boundingRect();
        if (m_state.shadow.is_visible()) {
            QPainterPathStroker stroker(pen);
            bounds = stroker.createStroke(path).boundingRect();
        }
        if (!shapes.empty()) {
            paint(
                bounds,
                [&](QPainter& p) {
                    for (const QPainterPath& shape : shapes)
                        p.strokePath(shape, pen);
                },
                key);
            return;
        }
        paint(
            bounds,
            [&](QPainter& p) {
                if (is_hairline(p, pen) || !can_fill_solid(p, pen.brush()) ||
                    !fill_solid(p, stroke_outline(path, pen), pen.brush()))
                    p.strokePath(path, pen);
            },
            key);
    }

    // A solid colour is filled through FreeType's rasteriser where it can be (see solid_fill.h).
    static void fill_path(QPainter& p, const QPainterPath& path, const QBrush& brush) {
        if (!fill_solid(p, path, brush))
            p.fillPath(path, brush);
    }

    static void fill_rect(QPainter& p, const QRectF& rect, const QBrush& brush) {
        if (!fill_rect_solid(p, rect, brush))
            p.fillRect(rect, brush);
    }

    // Qt strokes a line at most one device pixel wide with its cosmetic stroker, which walks the path
    // once: far cheaper than any outline of it (the world map's 0.7 px borders cost three times as much
    // through an outline).
    static bool is_hairline(const QPainter& p, const QPen& pen) {
        const double scale = std::sqrt(std::abs(p.deviceTransform().determinant()));
        return pen.widthF() * scale <= 1.0;
    }

    // The path as one stroked segment for its shadow, when it is one and its paint has one alpha.
    std::optional<ShadowShape> lone_segment(const QPainterPath& path, const QPen& pen) const {
        if (path.elementCount() != 2 || !path.elementAt(0).isMoveTo() || !path.elementAt(1).isLineTo())
            return std::nullopt;
        const std::optional<double> alpha = one_alpha(m_state.stroke);
        if (!alpha)
            return std::nullopt;
        return ShadowSegment{path.elementAt(0), path.elementAt(1), pen.widthF(), pen.capStyle(), *alpha};
    }

    // Qt rasterises its own outline of a line under two device pixels wide a little differently (up to 15
    // levels at its edge pixels); such thin lines keep the stroker.
    bool is_wide_lone_segment(const QPainterPath& path, const QPen& pen) const {
        const double scale = std::sqrt(std::abs(m_painter.deviceTransform().determinant()));
        return path.elementCount() == 2 && path.elementAt(0).isMoveTo() && path.elementAt(1).isLineTo() &&
               pen.widthF() * scale >= 2.0;
    }

    QPen current_pen() const {
        QPen pen(to_qbrush(m_state.stroke), m_state.line_width);
        pen.setCapStyle(m_state.cap == LineCap::Round    ? Qt::RoundCap
                        : m_state.cap == LineCap::Square ? Qt::SquareCap
                                                         : Qt::FlatCap);
        pen.setJoinStyle(m_state.join == LineJoin::Round   ? Qt::RoundJoin
                         : m_state.join == LineJoin::Bevel ? Qt::BevelJoin
                                                           : Qt::MiterJoin);
        pen.setMiterLimit(QT_MITER_LIMIT);
        return pen;
    }

    // Draws with the global alpha and compositing, the shadow first when there is one. shape_key,
    // when given, describes what draw paints (so its shadow's mask can be reused); it is only asked
    // for when there is a shadow.
    template <class Draw>
    void paint(const QRectF& user_bounds, Draw&& draw) {
        paint(user_bounds, std::forward<Draw>(draw), [] { return std::string(); });
    }
    template <class Draw, class Key>
    void paint(const QRectF& user_bounds, Draw&& draw, Key&& shape_key, const ShadowShape* simple = nullptr,
               ShadowDrawing drawing = ShadowDrawing::Any) {
        m_painter.setOpacity(m_state.global_alpha);
        m_painter.setCompositionMode(m_state.composite == CompositeOperation::Lighter
                                         ? QPainter::CompositionMode_Plus
                                         : QPainter::CompositionMode_SourceOver);
        if (m_state.shadow.is_visible())
            paint_shadow(m_painter, m_state.shadow, user_bounds, draw, shape_key(), simple, drawing);
        draw(m_painter);
    }

    std::optional<QRectF> rect_of(const Number& x, const Number& y, const Number& w, const Number& h) const {
        const float values[] = {x.value(), y.value(), w.value(), h.value()};
        for (const float v : values)
            if (!std::isfinite(v))
                return std::nullopt;
        auto clamp = [](float v) { return std::clamp(v, -MAX_COORDINATE, MAX_COORDINATE); };
        // A negative width or height counts from the other side, as the canvas draws it.
        return QRectF(clamp(values[0]), clamp(values[1]), clamp(values[2]), clamp(values[3])).normalized();
    }

    void skip() { ++m_report.skipped; }

    const QImage* find_image(const std::string& address) {
        if (m_found) {
            const auto found = m_found->find(address);
            return found == m_found->end() ? nullptr : found->second;
        }
        return m_images ? m_images->find_or_request(address) : nullptr;
    }

    QPainter& m_painter;
    ImageCache* m_images;
    const FoundImages* m_found = nullptr;
    DrawState m_state;
    std::vector<DrawState> m_stack;
    std::size_t m_ignored_saves = 0;
    QPainterPath m_path;
    PathBuilder m_builder;
    std::optional<PathBox> m_path_box;
    bool m_path_empty = true;
    // The current path as dots, while it is nothing else (see note_dot), in device pixels.
    std::vector<QPointF> m_dots;
    double m_dot_radius = 0.0;
    bool m_dots_only = true;
    std::optional<QPointF> m_dot_move;
    std::vector<HeldStep> m_held;
    std::vector<QTransform> m_held_transforms;
    std::unordered_map<const Path2D*, QPainterPath> m_shared_paths;
    ReplayReport m_report;
    // Whether the target still holds what it held before a replay that starts from transparent pixels.
    bool m_clear_first = false;
};

}  // namespace

ReplayReport replay(const Drawing& drawing, QPainter& painter, ImageCache* images, ReplayStart start) {
    Replayer replayer(painter, images, start);
    return replayer.run(drawing);
}

ReplayReport replay(const Drawing& drawing, QPainter& painter, CommandRange range, ImageCache* images) {
    Replayer replayer(painter, images);
    return replayer.run(drawing, range);
}

ReplayReport replay(const Drawing& drawing, QPainter& painter, const FoundImages& images, ReplayStart start) {
    Replayer replayer(painter, images, start);
    return replayer.run(drawing);
}

FoundImages find_images(const Drawing& drawing, ImageCache* images) {
    FoundImages found;
    for (const Command& command : drawing.commands())
        if (const auto* draw = std::get_if<command::DrawImage>(&command))
            if (!found.contains(draw->address))
                found.emplace(draw->address, images ? images->find_or_request(draw->address) : nullptr);
    return found;
}

}  // namespace framework::ui::canvas
