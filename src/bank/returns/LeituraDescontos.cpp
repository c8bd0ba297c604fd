#include "bank/returns/LeituraDescontos.h"

#include <QStringList>

namespace bank::returns {

namespace {
namespace leitura_descontos_impl {

QString semZerosIniciais(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u'0')
        ++i;
    return s.mid(i);
}

// Fixed-width layouts: the last position a detail line must reach, and the amount field.
struct Fixo
{
    int minimo;
    int valorInicio;
    int valorLargura;
};

Fixo fixo(LayoutDesconto layout)
{
    switch (layout) {
    case LayoutDesconto::ConsigBB:
        return {152, 144, 9};
    case LayoutDesconto::ConsigCEF:
        return {141, 90, 17};
    case LayoutDesconto::ComVoce:
        return {71, 71, 11};
    case LayoutDesconto::DescAbs:
        return {99, 99, 7};
    default:
        return {0, 0, 0};
    }
}

bool delimitado(LayoutDesconto layout)
{
    return layout == LayoutDesconto::CruzSul || layout == LayoutDesconto::EventoCsv;
}

std::optional<LinhaDesconto> lerDelimitado(LayoutDesconto layout, const textfile::Line& l, textfile::LineErrors& erros)
{
    const QStringList campos = textfile::splitDelimited(l.text);
    if (campos.size() < 4) {
        erros.add(l.number, QStringLiteral("a linha tem %1 campo(s); são esperados ao menos 4").arg(campos.size()));
        return std::nullopt;
    }
    const std::optional<sys::Currency> valor = sys::Currency::parse(campos.at(3).trimmed());
    if (!valor) {
        erros.add(l.number, QStringLiteral("valor inválido \"%1\"").arg(campos.at(3)));
        return std::nullopt;
    }
    LinhaDesconto d;
    d.linha = l.number;
    d.valor = *valor;
    if (layout == LayoutDesconto::CruzSul) {
        d.nome = campos.at(0);
        d.cpf = campos.at(1).rightJustified(11, u'0');
        d.matricula = campos.at(2).rightJustified(7, u'0');
    } else {
        d.matricula = matriculaDeDigitos(campos.at(0));
        d.nome = campos.at(1);
    }
    d.cpfImpresso = d.cpf;
    return d;
}

} // namespace leitura_descontos_impl
} // namespace

using namespace leitura_descontos_impl;

bool ehDetalhe(LayoutDesconto layout, const textfile::Line& l)
{
    switch (layout) {
    case LayoutDesconto::ConsigBB:
        return l.field(8, 1) == QLatin1String("3");
    case LayoutDesconto::ConsigCEF:
        return l.field(1, 1) == QLatin1String("2");
    case LayoutDesconto::ComVoce:
    case LayoutDesconto::DescAbs:
        return l.field(1, 1) == QLatin1String("1");
    case LayoutDesconto::CruzSul:
    case LayoutDesconto::EventoCsv:
        return true;
    }
    return false;
}

QString matriculaDeDigitos(const QString& texto)
{
    QString digitos;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos += c;
    return digitos.left(7).rightJustified(7, u'0');
}

std::optional<LinhaDesconto> lerDesconto(LayoutDesconto layout, const textfile::Line& l, textfile::LineErrors& erros)
{
    if (!ehDetalhe(layout, l))
        return std::nullopt;
    if (delimitado(layout))
        return lerDelimitado(layout, l, erros);

    const Fixo f = fixo(layout);
    if (l.text.size() < f.minimo) {
        erros.add(l.number, QStringLiteral("linha curta (%1 caracteres; são esperados ao menos %2)")
                                .arg(l.text.size())
                                .arg(f.minimo));
        return std::nullopt;
    }
    QString campoValor = l.field(f.valorInicio, f.valorLargura);
    if (layout == LayoutDesconto::DescAbs)
        campoValor = campoValor.trimmed();
    const std::optional<sys::Currency> valor = textfile::centsAmount(campoValor);
    if (!valor) {
        erros.add(l.number, QStringLiteral("valor inválido \"%1\"").arg(campoValor));
        return std::nullopt;
    }
    LinhaDesconto d;
    d.linha = l.number;
    d.valor = *valor;
    switch (layout) {
    case LayoutDesconto::ConsigBB:
        d.nome = l.field(16, 30);
        d.cpf = l.field(52, 11);
        d.referencia = l.field(106, 2).trimmed() + u'/' + semZerosIniciais(l.field(108, 2));
        d.texto = l.text.left(230);
        break;
    case LayoutDesconto::ConsigCEF:
        d.referencia = l.field(41, 2).trimmed().rightJustified(3, u'0') + u'/'
                       + semZerosIniciais(l.field(17, 3)).rightJustified(3, u'0');
        d.matricula = l.field(43, 7);
        d.nome = l.field(55, 35);
        d.cpf = l.field(128, 14);
        d.texto = l.text.left(150);
        break;
    case LayoutDesconto::ComVoce:
        d.cpf = l.field(34, 11);
        d.matricula = l.field(64, 7);
        d.cpfImpresso = l.field(52, 11);
        break;
    case LayoutDesconto::DescAbs:
        d.cpf = l.field(80, 11);
        d.matricula = l.field(92, 7);
        break;
    default:
        break;
    }
    if (d.cpfImpresso.isNull())
        d.cpfImpresso = d.cpf;
    return d;
}

// ------------------------------------------------------------------ the bank's answer

QString cabecalhoRespostaCaixa(const QString& primeiraLinha, const QDate& hoje)
{
    QString s = primeiraLinha.left(150);
    s.replace(QStringLiteral("1REMESSA"), QStringLiteral("2RETORNO"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("00000000"), hoje.toString(QStringLiteral("ddMMyyyy")), Qt::CaseInsensitive);
    return s.leftJustified(150, u' ', true);
}

QString detalheRespostaCaixa(const QString& linhaGuardada, bool descontado)
{
    const QString l = linhaGuardada.leftJustified(150, u' ', true);
    return l.left(106) + (descontado ? QStringLiteral("01") : QStringLiteral("02")) + l.mid(108);
}

std::optional<qint64> centavosRespostaCaixa(const QString& linhaGuardada)
{
    QString s = linhaGuardada.mid(89, 17);
    s.remove(u' ');
    return textfile::wholeNumber(s);
}

QString rodapeRespostaCaixa(const QString& linhaDoBanco, qint64 naoDescontado, qint64 descontado)
{
    return linhaDoBanco.left(33).leftJustified(33, u' ') + QString::number(naoDescontado).rightJustified(17, u'0')
           + QString::number(descontado).rightJustified(17, u'0') + QString(83, u' ');
}

QString primeiraRespostaBB(const QString& primeiraLinha)
{
    return (primeiraLinha.left(174).leftJustified(174, u' ') + QStringLiteral("240")).leftJustified(240, u' ');
}

QString segundaRespostaBB(const QString& segundaLinha)
{
    return segundaLinha.leftJustified(240, u' ', true);
}

QString detalheRespostaBB(const QString& linhaGuardada, bool descontado)
{
    return linhaGuardada.left(230).leftJustified(230, u' ')
           + (descontado ? QStringLiteral("00") : QStringLiteral("H8")).leftJustified(10, u' ');
}

} // namespace bank::returns
