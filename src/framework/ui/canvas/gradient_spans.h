#pragma once
// A gradient brush's colours along a row of device pixels, as Qt's raster engine works them out: a
// table of 1024 premultiplied colours over the gradient, and each pixel's place in it from the pixel's
// centre. Only linear gradients and radial ones whose focal point is the centre with no focal radius
// (a glow) are taken, with pad spread; the fills that take them (solid_fill.h) leave the rest to Qt.
// Qt keeps 60 tables and builds one of 1024 colours for every other gradient, so a drawing of more
// (the visualiser's 64 bars and their 64 reflections) had Qt build every table on every fill; the
// tables here are made once per thread for each set of stops, by Qt itself, and kept.
// Any thread (the kept tables are per thread).

#include <QBrush>
#include <QTransform>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace framework::ui::canvas {

class GradientSpans {
public:
    // The brush's colours on a painter whose device transform is to_device, or none when the brush is
    // not one of the gradients above (or the transform cannot be undone).
    static std::optional<GradientSpans> of(const QBrush& brush, const QTransform& to_device);

    // Whether the brush can be taken, without making anything.
    static bool takes(const QBrush& brush);

    // The premultiplied colours of device pixels x ... x + length - 1 of row y.
    void fetch(int x, int y, int length, std::uint32_t* out) const;

    // Narrows columns x0 ... x1 - 1 of row y to those a glow whose last colour is transparent may paint:
    // past its radius every pixel takes that colour, which leaves a pixel as it was under source-over and
    // plus. False when none are left. Other gradients, and glows under a transform that turns, keep the
    // columns.
    bool narrow_to_reach(int y, int& x0, int& x1) const;

    // The colours of every pixel of a width × height image from its corner, row by row (stride in bytes).
    // A glow's places are kept between calls (shared by the threads, a few layers' worth): an effect's
    // background lies where it lay from frame to frame while its colours change, so only the look-ups
    // are made again. The colours are those fetch gives, but where the rounding of a strip's move by whole
    // pixels puts a pixel's place on the next entry of the table.
    void fill_image(std::uint32_t* bits, std::ptrdiff_t stride, int width, int height) const;

    // Whether every pixel of a row has the same colour (a linear gradient across the rows, such as a
    // bar's): a span is then blended as one colour.
    bool is_uniform_along_rows() const { return m_uniform_rows; }
    // The colour of such a row, from column x on. Where the place does not depend on the column at all
    // (an upright gradient from top to bottom), a row's colour is worked out once for all its spans.
    std::uint32_t row_colour(int x, int y) const;

private:
    enum class Kind : std::uint8_t { Linear, Radial };
    Kind m_kind = Kind::Linear;
    std::shared_ptr<const std::array<std::uint32_t, 1024>> m_table;
    QTransform m_to_user;
    // Linear: the place along the gradient is dx × x + dy × y + offset in user coordinates. Radial: the
    // centre and radius.
    double m_dx = 0;
    double m_dy = 0;
    double m_offset = 0;
    double m_centre_x = 0;
    double m_centre_y = 0;
    double m_radius = 1;
    bool m_uniform_rows = false;
    bool m_same_in_every_column = false;
    mutable int m_last_row = 0;
    mutable std::uint32_t m_last_row_colour = 0;
    mutable bool m_has_last_row = false;
};

}  // namespace framework::ui::canvas
