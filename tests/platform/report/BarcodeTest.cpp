// Bar codes: the painted bars of a Code 128 (set A) symbol read back from the
// rendered page into symbols and text, with its check symbol, from a page kept
// in memory and from one written to the page file.

#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/report/Painter.h"

#include <QImage>

#include <gtest/gtest.h>

namespace barcode_test {

using namespace report;

// The runs of dark and light pixels along row y, from the first dark one to the last.
std::vector<int> corridas(const QImage& img, int y)
{
    std::vector<int> r;
    int x = 0;
    while (x < img.width() && qGray(img.pixel(x, y)) > 128)
        ++x;
    bool escuro = true;
    int n = 0;
    for (; x < img.width(); ++x) {
        const bool e = qGray(img.pixel(x, y)) <= 128;
        if (e == escuro) {
            ++n;
            continue;
        }
        r.push_back(n);
        escuro = e;
        n = 1;
    }
    if (escuro)
        r.push_back(n); // the light margin after the last bar is no run

    return r;
}

// The text of a Code 128 set A symbol read from its runs of pixels; empty when
// a pattern is unknown or the start, check symbol or stop is wrong.
QString decodificar(const std::vector<int>& runs, double pixelsPorModulo)
{
    std::vector<int> modulos;
    for (int r : runs)
        modulos.push_back(int(std::lround(r / pixelsPorModulo)));
    const auto& padroes = code128Patterns();
    std::vector<int> simbolos;
    std::size_t i = 0;
    while (i < modulos.size()) {
        const std::size_t n = modulos.size() - i == 7 ? 7 : 6;
        QString p;
        for (std::size_t k = 0; k < n && i + k < modulos.size(); ++k)
            p += QString::number(modulos[i + k]);
        const auto it = std::find_if(padroes.begin(), padroes.end(), [&](const char* c) { return p == QLatin1String(c); });
        if (it == padroes.end())
            return {};
        simbolos.push_back(int(it - padroes.begin()));
        i += n;
    }
    if (simbolos.size() < 3 || simbolos.front() != 103 || simbolos.back() != 106)
        return {};
    long soma = 103;
    QString texto;
    for (std::size_t k = 1; k + 2 < simbolos.size(); ++k) {
        soma += long(k) * simbolos[k];
        const int v = simbolos[k];
        texto += QChar(v < 64 ? v + 32 : v - 64);
    }
    if (soma % 103 != simbolos[simbolos.size() - 2])
        return {};
    return texto;
}

TEST(Barcode, Code128SetAReadBackFromThePaintedBars)
{
    // The symbol values and the check symbol of a known text.
    EXPECT_EQ(code128ASymbols("AB"), (std::vector<int>{103, 33, 34, (103 + 33 + 2 * 34) % 103, 106}));
    EXPECT_TRUE(code128ASymbols("abc").empty()); // lower case is not in set A
    EXPECT_TRUE(barcodeModules(Symbology::Code128A, QString::fromUtf8("JOSÉ")).empty());
    for (const char* p : code128Patterns()) {
        int soma = 0;
        for (const char* c = p; *c; ++c)
            soma += *c - '0';
        EXPECT_EQ(soma, std::strlen(p) == 7 ? 13 : 11) << p;
    }

    Report r;
    r.page = PageSetup::a4().margins(10, 10, 10, 10);
    Band d(QStringLiteral("d"), BandKind::Detail, 20);
    d.add(Element::barcode(Symbology::Code128A, QStringLiteral("TEXTO"), QRectF(5, 2, 150, 12), 0.5));
    r.addBand(d);
    DataSource dados({QStringLiteral("TEXTO")});
    const QStringList textos = {"MARIA DA SILVA 52998224725", "A-Z 0/9 _@!", "X"};
    for (const QString& t : textos)
        dados.appendRow({{QStringLiteral("TEXTO"), Value(t)}});
    const double dpi = 254; // 10 pixels a millimetre: 5 pixels a module
    for (const PageStorage armazenamento : {PageStorage::Memory, PageStorage::TemporaryFile}) {
        const Document doc = layout(r, dados, nullptr, armazenamento);
        ASSERT_EQ(doc.pageCount(), 1);
        const QImage img = renderPage(doc, 0, dpi);
        for (int i = 0; i < textos.size(); ++i) {
            const int y = int((10 + i * 20 + 2 + 6) * dpi / 25.4);
            EXPECT_EQ(decodificar(corridas(img, y), 0.5 * dpi / 25.4), textos[i]);
        }
    }
}

} // namespace barcode_test
