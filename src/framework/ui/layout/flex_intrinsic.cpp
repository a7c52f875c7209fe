#include "framework/ui/layout/flex_intrinsic.h"

#include "framework/ui/layout/box_model.h"
#include "framework/ui/layout/flex_item.h"
#include "framework/ui/layout/layout_pass.h"
#include "framework/ui/layout/layout_tree.h"

#include <algorithm>
#include <limits>

namespace framework::ui::layout {

namespace {

using Kind = AvailableSpace::Kind;

// One in-flow child as an intrinsic width sees it: percentage widths count as auto (the reference is what is
// being computed); percentage heights resolve against the container's height when the constraint gives one.
struct IntrinsicItem {
    NodeId node;
    const LayoutStyle* style = nullptr;
    BoxModel box;
};

class IntrinsicSizer {
public:
    IntrinsicSizer(LayoutPass& pass, NodeId container, const HeightConstraint& constraint)
        : m_pass(pass), m_container(container), m_style(pass.node(container).style) {
        m_inner_height = constraint.inner_height;
        m_inner_max_height = constraint.inner_max_height;
        // Without a constraint, the container's own height (in px) is the one that counts.
        const bool has_own_height = !m_style.size.vertical().is_auto() || !m_style.max_size.vertical().is_auto();
        if (!m_inner_height && !m_inner_max_height && has_own_height) {
            const auto own = resolve_box_model(m_style, {});
            const auto padding_border = own.padding_border(Axis::Vertical);
            if (own.size.vertical())
                m_inner_height = own.clamp(Axis::Vertical, *own.size.vertical()) - padding_border;
            else if (own.max_size.vertical())
                m_inner_max_height = own.clamp(Axis::Vertical, *own.max_size.vertical()) - padding_border;
        }
    }

    IntrinsicWidth width(Kind kind);

private:
    template <class Action>
    void for_each_item(Action action);
    float content_width(const IntrinsicItem& item, Kind kind);
    float contribution(const IntrinsicItem& item, Kind kind);
    float row_contribution(const IntrinsicItem& item, Kind kind);
    float widest(Kind kind);
    float wrapping_column_width();

    LayoutPass& m_pass;
    NodeId m_container;
    const LayoutStyle& m_style;
    std::optional<float> m_inner_height;      // definite: what the items' percentage heights resolve against
    std::optional<float> m_inner_max_height;  // where a wrapping column breaks its lines without a height
    bool m_depends_on_height = false;
};

// Calls `action` with every in-flow child, its box resolved. A single-line row of a definite height
// stretches its items of auto height to it.
template <class Action>
void IntrinsicSizer::for_each_item(Action action) {
    const bool stretches = m_style.flex_direction == FlexDirection::Row && m_style.flex_wrap == FlexWrap::NoWrap;
    const Axes<std::optional<float>> reference{{std::nullopt, m_inner_height}};
    for (auto child : m_pass.node(m_container).children) {
        const auto& style = m_pass.node(child).style;
        if (style.display == Display::None || style.position == Position::Absolute)
            continue;
        IntrinsicItem item{child, &style, resolve_box_model(style, reference)};
        const auto align = style.align_self == Align::Auto ? m_style.align_items : style.align_self;
        if (stretches && m_inner_height && style.size.vertical().is_auto() && align == Align::Stretch)
            item.box.size.vertical() = std::max(0.0f, *m_inner_height - item.box.margins(Axis::Vertical));
        action(item);
    }
}

// The child's content-based width as a border box, at the height the container gives it.
float IntrinsicSizer::content_width(const IntrinsicItem& item, Kind kind) {
    const auto content = m_pass.intrinsic_content_width(item.node, kind, item.box);
    m_depends_on_height = m_depends_on_height || content.depends_on_height;
    return content.width + item.box.padding_border(Axis::Horizontal);
}

// The child's min-content or max-content contribution (border box, margins excluded): its own width, else
// its content's, within its min and max widths.
float IntrinsicSizer::contribution(const IntrinsicItem& item, Kind kind) {
    if (item.box.size.horizontal())
        return item.box.clamp(Axis::Horizontal, *item.box.size.horizontal());
    return item.box.clamp(Axis::Horizontal, content_width(item, kind));
}

// A row item's contribution once flexing is taken into account: an item whose definite flex basis lies on
// the wrong side of its contribution, and which cannot grow (or shrink) from there, contributes its
// hypothetical main size, the basis within its min and max (the automatic minimum included).
float IntrinsicSizer::row_contribution(const IntrinsicItem& item, Kind kind) {
    const auto size = contribution(item, kind);
    auto basis = item.style->flex_basis.resolve(std::nullopt);
    if (!basis && item.style->flex_basis.is_auto())
        basis = item.box.size.horizontal();
    if (!basis)
        return size;
    const auto base = std::max(*basis, item.box.padding_border(Axis::Horizontal));
    const bool cannot_flex_there =
        (size > base && item.style->flex_grow == 0) || (size < base && item.style->flex_shrink == 0);
    if (!cannot_flex_there)
        return size;
    float minimum = 0;
    if (item.box.min_size.horizontal()) {
        minimum = *item.box.min_size.horizontal();
    } else if (item.style->overflow == Overflow::Visible) {
        minimum = content_width(item, Kind::MinContent);
        if (item.box.size.horizontal())
            minimum = std::min(minimum, *item.box.size.horizontal());
        if (item.box.max_size.horizontal())
            minimum = std::min(minimum, *item.box.max_size.horizontal());
    }
    return item.box.clamp(Axis::Horizontal, base, minimum);
}

// The widest outer contribution: a column's width, and a wrapping row's min-content width, where every item
// may get a line of its own.
float IntrinsicSizer::widest(Kind kind) {
    float width = 0;
    for_each_item([&](const IntrinsicItem& item) {
        width = std::max(width, contribution(item, kind) + item.box.margins(Axis::Horizontal));
    });
    return width;
}

// A wrapping column's max-content width: its items at their max-content widths, in columns broken at the
// container's height (else its maximum height), side by side. Without either it never breaks.
float IntrinsicSizer::wrapping_column_width() {
    m_depends_on_height = true;
    const auto limit_height = m_inner_height ? m_inner_height : m_inner_max_height;
    const float limit = limit_height ? std::max(0.0f, *limit_height) : std::numeric_limits<float>::infinity();
    const float row_gap = std::max(0.0f, m_style.gap.vertical().resolve_or_zero(m_inner_height));
    const float column_gap = std::max(0.0f, m_style.gap.horizontal().resolve_or_zero(std::nullopt));

    float total = 0;
    float line_width = 0;
    float line_height = 0;
    std::size_t line_items = 0;
    std::size_t lines = 0;
    for_each_item([&](const IntrinsicItem& item) {
        const auto width = contribution(item, Kind::MaxContent);
        const auto content_height = [&] {
            LayoutInput input;
            input.known.horizontal() = width;
            input.parent_size = Axes<std::optional<float>>{{std::nullopt, m_inner_height}};
            input.available.horizontal() = AvailableSpace::definite(width);
            input.sizing_mode = SizingMode::ContentSize;
            return m_pass.compute(item.node, input).size.height;
        };
        auto basis = item.style->flex_basis.resolve(m_inner_height);
        if (!basis && item.style->flex_basis.is_auto())
            basis = item.box.size.vertical();
        const auto base = basis ? *basis : content_height();
        float minimum = 0;
        if (item.box.min_size.vertical()) {
            minimum = *item.box.min_size.vertical();
        } else if (item.style->overflow == Overflow::Visible) {
            minimum = content_height();
            if (item.box.size.vertical())
                minimum = std::min(minimum, *item.box.size.vertical());
            if (item.box.max_size.vertical())
                minimum = std::min(minimum, *item.box.max_size.vertical());
        }
        const auto outer_height = item.box.clamp(Axis::Vertical, base, minimum) + item.box.margins(Axis::Vertical);
        if (line_items > 0 && line_height + row_gap + outer_height > limit + LINE_BREAK_TOLERANCE) {
            total += line_width;
            ++lines;
            line_width = 0;
            line_height = 0;
            line_items = 0;
        }
        line_height += (line_items > 0 ? row_gap : 0) + outer_height;
        line_width = std::max(line_width, width + item.box.margins(Axis::Horizontal));
        ++line_items;
    });
    if (line_items > 0) {
        total += line_width;
        ++lines;
    }
    if (lines > 1)
        total += column_gap * static_cast<float>(lines - 1);
    return total;
}

IntrinsicWidth IntrinsicSizer::width(Kind kind) {
    const bool is_row = m_style.flex_direction == FlexDirection::Row;
    const bool is_wrap = m_style.flex_wrap == FlexWrap::Wrap;
    float width = 0;
    if (!is_row && is_wrap && kind == Kind::MaxContent) {
        width = std::max(wrapping_column_width(), widest(Kind::MinContent));
    } else if (!is_row || (is_wrap && kind == Kind::MinContent)) {
        width = widest(kind);
    } else {
        // A row's items side by side, gaps included.
        const float gap = std::max(0.0f, m_style.gap.horizontal().resolve_or_zero(std::nullopt));
        std::size_t count = 0;
        for_each_item([&](const IntrinsicItem& item) {
            width += row_contribution(item, kind) + item.box.margins(Axis::Horizontal);
            ++count;
        });
        if (count > 1)
            width += gap * static_cast<float>(count - 1);
        width = std::max(width, 0.0f);
        // Never below the min-content width: a wrapping row's item may contribute less than its own
        // min-content width when its basis holds it back.
        if (kind == Kind::MaxContent && is_wrap)
            width = std::max(width, widest(Kind::MinContent));
    }
    return {width, m_depends_on_height};
}

}  // namespace

IntrinsicWidth flex_intrinsic_width(LayoutPass& pass, NodeId container, Kind kind, const HeightConstraint& constraint) {
    IntrinsicSizer sizer(pass, container, constraint);
    return sizer.width(kind);
}

}  // namespace framework::ui::layout
