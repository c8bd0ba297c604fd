#include "courts/LinhaEscolaINEP.h"

#include "platform/textfile/Reader.h"

namespace courts::inep {

namespace linha_inep {

// A character that ends a field: ";" or anything below a blank.
bool fimDeCampo(QChar ch) { return ch == u';' || ch.unicode() < 0x20; }

// The field that starts at `pos`; `pos` is left on the character that ended it.
QString campo(const QString& t, qsizetype& pos)
{
    const qsizetype inicio = pos;
    while (pos < t.size() && !fimDeCampo(t.at(pos)))
        ++pos;
    return t.mid(inicio, pos - inicio);
}

// Trimmed, and without one pair of surrounding double quotes.
QString semAspas(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.mid(1, v.size() - 2).trimmed();
    return v;
}

bool soDigitos(const QString& v)
{
    if (v.isEmpty())
        return false;
    for (QChar ch : v)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

} // namespace linha_inep

using namespace linha_inep;

LinhaINEP lerLinha(const QString& texto)
{
    LinhaINEP l;
    const QStringList itens = textfile::splitDelimited(texto);
    if (itens.isEmpty() || texto.trimmed().isEmpty()) {
        l.erro = QStringLiteral("linha em branco");
        return l;
    }
    if (itens.first() == QLatin1String("CODIGO"))
        return l; // the header
    qsizetype pos = 0;
    const QString codigo = semAspas(campo(texto, pos));
    QString nome;
    if (pos < texto.size()) {
        ++pos;
        nome = semAspas(campo(texto, pos));
    }
    if (!soDigitos(codigo)) {
        l.erro = QStringLiteral("o código da escola \"%1\" não é numérico").arg(codigo);
        return l;
    }
    if (nome.isEmpty()) {
        l.erro = QStringLiteral("a escola %1 está sem nome").arg(codigo);
        return l;
    }
    l.escola = EscolaINEP{codigo.left(kTamanhoCodigo), nome.toUpper().left(kTamanhoDescricao)};
    return l;
}

} // namespace courts::inep
