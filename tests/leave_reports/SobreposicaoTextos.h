#pragma once
// Whether a printed form keeps every text inside its own box: from the page
// plan (each text's drawn width and lines against its box, and boxes of two
// texts that meet) and from the PDF as pdftotext reads it back (words that
// overprint one another or fall outside the printable area).

#include "platform/report/Report.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sobreposicao {

inline bool eTexto(const report::PlacedElement& pe)
{
    using report::ElementKind;
    const ElementKind k = pe.element.kind;
    return (k == ElementKind::Label || k == ElementKind::Field || k == ElementKind::Expression
            || k == ElementKind::Aggregate || k == ElementKind::System)
           && !pe.text.trimmed().isEmpty();
}

inline QString descreve(int pagina, const report::PlacedElement& pe)
{
    const QRectF& r = pe.element.rect;
    return QStringLiteral("folha %1 \"%2\" em (%3, %4, %5 x %6)")
        .arg(pagina + 1)
        .arg(pe.text)
        .arg(r.left(), 0, 'f', 1)
        .arg(r.top(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

// The texts of the plan that do not fit their box (wider than it, a line taller than it, or lines a
// wrapped text leaves out) and the pairs of texts whose boxes meet; empty when none.
inline QStringList problemasNoPlano(const report::Document& doc)
{
    constexpr double kFolga = 0.05; // mm
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const std::shared_ptr<const report::Page> page = doc.pageAt(p);
        std::vector<const report::PlacedElement*> textos;
        for (const report::PlacedBand& b : page->bands)
            for (const report::PlacedElement& pe : b.elements)
                if (eTexto(pe) && pe.element.rotation == 0)
                    textos.push_back(&pe);
        for (const report::PlacedElement* pe : textos) {
            const QRectF& r = pe->element.rect;
            const report::Font& f = pe->element.font;
            QStringList linhas = pe->lines;
            if (!linhas.isEmpty() && pe->lineHeight > 0) {
                const int cabem = int((r.height() + 0.01) / pe->lineHeight);
                if (cabem < linhas.size())
                    out << QStringLiteral("linhas de fora: ") + descreve(p, *pe);
            } else {
                linhas = QStringList{pe->text};
                if (report::textHeightMm(pe->text, f, r.width(), false) > r.height() + 0.6)
                    out << QStringLiteral("mais alto que a caixa: ") + descreve(p, *pe);
            }
            for (const QString& l : linhas)
                if (report::textWidthMm(l, f) > r.width() + kFolga)
                    out << QStringLiteral("mais largo que a caixa: ") + descreve(p, *pe);
        }
        for (size_t i = 0; i < textos.size(); ++i)
            for (size_t j = i + 1; j < textos.size(); ++j) {
                const QRectF a = textos[i]->element.rect.adjusted(kFolga, kFolga, -kFolga, -kFolga);
                if (a.intersects(textos[j]->element.rect.adjusted(kFolga, kFolga, -kFolga, -kFolga)))
                    out << QStringLiteral("caixas que se cruzam: ") + descreve(p, *textos[i]) + QStringLiteral(" e ")
                               + descreve(p, *textos[j]);
            }
    }
    return out;
}

struct Palavra
{
    int pagina = 0;
    QString texto;
    QRectF caixa; // points
};

// The words of a PDF with their boxes, as pdftotext -bbox reads them.
inline std::vector<Palavra> palavrasPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression palavra(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Palavra> out;
    int pagina = -1;
    for (const QString& linha : saida.split(u'\n')) {
        if (linha.contains(QStringLiteral("<page ")))
            ++pagina;
        const QRegularExpressionMatch m = palavra.match(linha);
        if (!m.hasMatch())
            continue;
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        out.push_back({pagina, m.captured(5), QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(),
                                                                              m.captured(4).toDouble()))});
    }
    return out;
}

// Words of the PDF that overprint another (their boxes overlap by more than a hair both ways) or
// fall outside the sheet's printable area (`margem` mm on each side of an A4 page, give or take a
// millimetre: a justified line's last word may end a fraction of one past the area); empty when none.
inline QStringList problemasNoPdf(const QString& pdf, double margemMm = 10)
{
    constexpr double kPt = 72.0 / 25.4;
    const QRectF area((margemMm - 1) * kPt, (margemMm - 1) * kPt, (210 - 2 * margemMm + 2) * kPt,
                      (297 - 2 * margemMm + 2) * kPt);
    const std::vector<Palavra> palavras = palavrasPdf(pdf);
    EXPECT_FALSE(palavras.empty());
    QStringList out;
    auto nome = [](const Palavra& w) {
        return QStringLiteral("folha %1 \"%2\" (%3, %4)")
            .arg(w.pagina + 1)
            .arg(w.texto)
            .arg(w.caixa.left(), 0, 'f', 1)
            .arg(w.caixa.top(), 0, 'f', 1);
    };
    for (size_t i = 0; i < palavras.size(); ++i) {
        const Palavra& a = palavras[i];
        if (!area.contains(a.caixa))
            out << QStringLiteral("fora da área: ") + nome(a);
        for (size_t j = i + 1; j < palavras.size(); ++j) {
            const Palavra& b = palavras[j];
            if (b.pagina != a.pagina)
                continue;
            const QRectF c = a.caixa.intersected(b.caixa);
            if (c.width() > 0.5 && c.height() > 1.0)
                out << QStringLiteral("sobrepostas: ") + nome(a) + QStringLiteral(" e ") + nome(b);
        }
    }
    return out;
}

} // namespace sobreposicao
