#pragma once

// A TrueType font as the PDF writer embeds it: the tables it needs, each checked when
// read (a table that is short, or points outside itself, refuses the font), the
// glyphs' advances, and a subset of the font that keeps every glyph id (the glyphs
// not used are emptied, the parts of a used composite glyph are kept).

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace report::sfnt {

// A table of the font by its four-letter tag ("glyf"); empty when the font has none.
using TableSource = std::function<QByteArray(const char* tag)>;

// The tables of a font file's bytes (a single TrueType font, not a collection); a table
// whose extent leaves the file reads as empty.
TableSource tablesOfFile(const QByteArray& file);

class TrueTypeFont
{
public:
    // The font, or nothing (with the reason in `why`) when a table it needs is missing
    // or malformed, or the outlines are not TrueType ones.
    static std::optional<TrueTypeFont> read(const TableSource& tables, QString* why = nullptr);

    int glyphCount() const { return m_glyphs; }
    int unitsPerEm() const { return m_unitsPerEm; }
    // The glyph's advance in font units (0 for a glyph the font does not have).
    int advance(quint32 glyph) const;

    // Design metrics in font units.
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; } // negative below the baseline
    int xMin() const { return m_xMin; }
    int yMin() const { return m_yMin; }
    int xMax() const { return m_xMax; }
    int yMax() const { return m_yMax; }
    int underlineThickness() const { return m_underlineThickness; }
    double italicAngle() const { return m_italicAngle; }
    // The PostScript name (name id 6), empty when the font gives none.
    QString postScriptName() const { return m_psName; }

    // A font file holding only the glyphs marked in `used` (indexed by glyph id; glyph 0
    // is always kept) and the glyphs their composites are made of, each at its own id.
    QByteArray subset(const std::vector<bool>& used) const;

private:
    TrueTypeFont() = default;
    quint32 glyphOffset(int glyph) const;

    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_loca, m_glyf, m_cvt, m_fpgm, m_prep;
    int m_glyphs = 0;
    int m_unitsPerEm = 0;
    bool m_longLoca = false;
    int m_hMetrics = 0;
    int m_ascender = 0, m_descender = 0;
    int m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    int m_underlineThickness = 0;
    double m_italicAngle = 0;
    QString m_psName;
};

} // namespace report::sfnt
