#pragma once
// A workbook written by the program, read back through its zip parts and XML:
// the cells of one sheet with their stored kind (shared text, number, inline
// text) and, for numbers, the number format of their style.

#include "platform/office/XmlTree.h"
#include "platform/office/ZipPackage.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace planilha_test {

struct Celula
{
    enum class Tipo { Texto, Numero } tipo = Tipo::Texto;
    QString texto;   // the text, or the number as stored
    QString formato; // the number format of a number cell ("0", "dd/mm/yyyy", ...)
};

struct Folha
{
    QString nome;
    QMap<QString, Celula> celulas; // by reference ("A1")
    bool tem(const QString& ref) const { return celulas.contains(ref); }
    const Celula& operator[](const QString& ref) const { return celulas.find(ref).value(); }
};

// The column letters of a zero-based column index ("A", ..., "Z", "AA").
inline QString coluna(int c)
{
    QString s;
    for (++c; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

inline QString ref(int linha, int col)
{
    return coluna(col) + QString::number(linha + 1);
}

// Every sheet of the workbook, in order. Throws office::PackageError.
inline QList<Folha> lerPlanilha(const QString& caminho)
{
    const auto pkg = office::ZipPackage::readFile(caminho);
    auto part = [&](const QString& nome) {
        const QByteArray* b = pkg.find(nome);
        if (!b)
            throw office::PackageError(QStringLiteral("falta ") + nome);
        return office::parseXml(*b, nome);
    };
    QStringList compartilhados;
    if (pkg.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        auto sst = part(QStringLiteral("xl/sharedStrings.xml"));
        office::forEachElement(sst, [&](office::XmlNode& n) {
            if (n.name == QLatin1String("si"))
                compartilhados << n.allText();
        });
    }
    // Style index -> number format code.
    QMap<QString, QString> codigos{{QStringLiteral("0"), QStringLiteral("General")},
                                   {QStringLiteral("1"), QStringLiteral("0")},
                                   {QStringLiteral("14"), QStringLiteral("mm-dd-yy")}};
    QStringList estilos;
    auto styles = part(QStringLiteral("xl/styles.xml"));
    office::forEachElement(styles, [&](office::XmlNode& n) {
        if (n.name == QLatin1String("numFmt"))
            codigos[n.attribute(QStringLiteral("numFmtId"))] = n.attribute(QStringLiteral("formatCode"));
        if (n.name == QLatin1String("cellXfs"))
            for (const auto& xf : n.children)
                if (!xf.isText)
                    estilos << xf.attribute(QStringLiteral("numFmtId"));
    });
    QList<Folha> folhas;
    auto wb = part(QStringLiteral("xl/workbook.xml"));
    QStringList nomes;
    office::forEachElement(wb, [&](office::XmlNode& n) {
        if (n.name == QLatin1String("sheet"))
            nomes << n.attribute(QStringLiteral("name"));
    });
    for (int i = 0; i < nomes.size(); ++i) {
        Folha f;
        f.nome = nomes[i];
        auto ws = part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
        office::forEachElement(ws, [&](office::XmlNode& c) {
            if (c.name != QLatin1String("c"))
                return;
            Celula cel;
            const QString t = c.attribute(QStringLiteral("t"));
            const office::XmlNode* v = c.child(QStringLiteral("v"));
            if (t == QLatin1String("s")) {
                cel.texto = compartilhados.value(v ? v->allText().toInt() : -1);
            } else if (t == QLatin1String("inlineStr") || t == QLatin1String("str")) {
                cel.texto = c.allText();
            } else if (v) {
                cel.tipo = Celula::Tipo::Numero;
                cel.texto = v->allText();
                const int s = c.attribute(QStringLiteral("s")).toInt();
                cel.formato = codigos.value(estilos.value(s, QStringLiteral("0")));
            } else {
                return; // a styled cell without a value is empty
            }
            f.celulas.insert(c.attribute(QStringLiteral("r")), cel);
        });
        folhas << f;
    }
    return folhas;
}

} // namespace planilha_test
