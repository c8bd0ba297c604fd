#include "loans/MovimentoConsignado.h"

#include "platform/textfile/Reader.h"

#include <QRegularExpression>

namespace loans {

namespace movimento {

QString campo(const QString& texto, int inicio, int largura)
{
    textfile::Line l;
    l.text = texto;
    return l.field(inicio, largura);
}

QString preencherZeros(const QString& s, int largura)
{
    return s.size() >= largura ? s : QString(largura - s.size(), u'0') + s;
}

// An amount of whole units and up to four decimal places, written as digits with `decimal`.
std::optional<sys::Currency> decimal(const QString& inteiros, const QString& casas)
{
    if (inteiros.isEmpty() || inteiros.size() > 14 || casas.size() > 4)
        return std::nullopt;
    bool ok = false;
    const qint64 unidades = inteiros.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    qint64 fracao = 0;
    if (!casas.isEmpty()) {
        fracao = casas.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        for (qsizetype i = casas.size(); i < 4; ++i)
            fracao *= 10;
    }
    return sys::Currency::fromRaw(unidades * sys::Currency::Scale + fracao);
}

bool numeroOuVazio(const QString& s, std::int64_t& valor)
{
    const std::optional<qint64> n = textfile::wholeNumber(s);
    if (!n)
        return false;
    valor = *n;
    return true;
}

} // namespace movimento

std::optional<sys::Currency> valorBrasileiro(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return movimento::decimal(m.captured(1).remove(u'.'), m.captured(2));
}

std::optional<sys::Currency> valorComPonto(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d+)(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return movimento::decimal(m.captured(1), m.captured(2));
}

std::optional<QString> ParcelaConsignada::ref() const
{
    if (nrParcela == QLatin1String("000") || parcelas == QLatin1String("000"))
        return std::nullopt;
    return nrParcela + u'/' + parcelas;
}

LinhaMovimento lerLinhaMovimento(LayoutMovimento layout, const QString& texto, qint64 numero)
{
    using movimento::campo;
    LinhaMovimento r;
    const QChar tipo = texto.isEmpty() ? QChar() : texto.at(0);
    auto erro = [&r](const QString& m) {
        r.tipo = LinhaMovimento::Tipo::Erro;
        r.erro = m;
        return r;
    };
    auto codigo = [&](int inicio, int largura, std::int64_t& destino) {
        const QString s = campo(texto, inicio, largura);
        if (!movimento::numeroOuVazio(s, destino)) {
            erro(QStringLiteral("código do evento \"%1\" (posições %2 a %3) não é um número")
                     .arg(s, QString::number(inicio), QString::number(inicio + largura - 1)));
            return false;
        }
        return true;
    };
    auto valor = [&](const std::optional<sys::Currency>& v, int inicio, int largura, const QString& nome,
                     sys::Currency& destino) {
        if (!v) {
            erro(QStringLiteral("%1 \"%2\" (posições %3 a %4) não é um valor válido")
                     .arg(nome, campo(texto, inicio, largura), QString::number(inicio),
                          QString::number(inicio + largura - 1)));
            return false;
        }
        destino = *v;
        return true;
    };

    ParcelaConsignada& p = r.parcela;
    p.linha = numero;
    switch (layout) {
    case LayoutMovimento::Nenhum:
        return r;
    case LayoutMovimento::QuantumWeb:
    case LayoutMovimento::Zetra:
        if (tipo == u'H') {
            r.tipo = LinhaMovimento::Tipo::Cabecalho;
            r.competencia = campo(texto, 77, 6);
            return r;
        }
        if (tipo != u'D')
            return r;
        if (layout == LayoutMovimento::QuantumWeb) {
            if (!valor(textfile::centsAmount(campo(texto, 8, 15)), 8, 15, QStringLiteral("valor do desconto"),
                       p.valorDescto))
                return r;
            p.nrParcela = campo(texto, 23, 3).trimmed();
            p.parcelas = campo(texto, 26, 3).trimmed();
            if (!codigo(29, 6, p.cdProvento))
                return r;
            p.cpf = campo(texto, 38, 11).trimmed();
            p.matricula = movimento::preencherZeros(campo(texto, 49, 6).trimmed(), 7);
            p.nome = campo(texto, 74, 35).trimmed();
        } else {
            p.matricula = campo(texto, 4, 7).trimmed();
            p.cpf = campo(texto, 11, 11).trimmed();
            p.nome = campo(texto, 22, 35).trimmed();
            if (!codigo(78, 4, p.cdProvento))
                return r;
            if (!valor(valorBrasileiro(campo(texto, 82, 10)), 82, 10, QStringLiteral("valor do desconto"),
                       p.valorDescto))
                return r;
            p.parcelas = campo(texto, 92, 3).trimmed();
            p.nrParcela = campo(texto, 95, 3).trimmed();
        }
        p.eventoChecado = p.cdProvento;
        break;
    case LayoutMovimento::Genp:
    case LayoutMovimento::GenpAntigo: {
        if (tipo != u'D')
            return r;
        const bool antigo = layout == LayoutMovimento::GenpAntigo;
        p.nome = campo(texto, 2, antigo ? 42 : 40).trimmed();
        p.cpf = campo(texto, 42, 11).trimmed();
        p.matricula = movimento::preencherZeros(campo(texto, 61, 7).trimmed(), 7);
        // The code stored is the one checked (positions 76-81; 78-81 are its last four digits).
        if (!codigo(76, 6, p.cdProvento))
            return r;
        p.eventoChecado = p.cdProvento;
        p.contrato = campo(texto, 90, 20).trimmed();
        if (!antigo)
            p.produto = campo(texto, 95, 45).trimmed();
        if (!valor(valorComPonto(campo(texto, 140, 16)), 140, 16, QStringLiteral("valor da parcela"), p.valorDescto))
            return r;
        const int inicioTotal = antigo ? 155 : 156;
        if (!valor(valorComPonto(campo(texto, inicioTotal, 16)), inicioTotal, 16, QStringLiteral("valor total"),
                   p.valorTotal))
            return r;
        if (campo(texto, 170, 3) != QLatin1String("999")) {
            p.nrParcela = campo(texto, 171, 3).trimmed();
            p.parcelas = campo(texto, 174, 3).trimmed();
        }
        if (!antigo) {
            p.primeiroDescontoFolha = campo(texto, 177, 6).trimmed();
            p.dataVencPrimeiraParcela = campo(texto, 183, 8).trimmed();
            p.dataAverbacao = campo(texto, 191, 8).trimmed();
        }
        break;
    }
    case LayoutMovimento::BancoPara:
        if (!valor(textfile::centsAmount(campo(texto, 8, 15)), 8, 15, QStringLiteral("valor do desconto"),
                   p.valorDescto))
            return r;
        p.matricula = campo(texto, 23, 7).trimmed();
        if (!codigo(32, 5, p.cdProvento))
            return r;
        if (campo(texto, 95, 3) != QLatin1String("999")) {
            p.nrParcela = campo(texto, 67, 3).trimmed();
            p.parcelas = QStringLiteral("0");
        }
        if (!codigo(78, 4, p.eventoChecado))
            return r;
        break;
    }
    r.tipo = LinhaMovimento::Tipo::Parcela;
    return r;
}

EventoDaLinha eventoDaLinha(LayoutMovimento layout, const QString& texto)
{
    EventoDaLinha r;
    if (!texto.startsWith(u'D'))
        return r;
    int inicio = 0, largura = 0;
    switch (layout) {
    case LayoutMovimento::QuantumWeb:
        inicio = 29, largura = 6;
        break;
    case LayoutMovimento::Zetra:
        inicio = 78, largura = 4;
        break;
    case LayoutMovimento::Genp:
    case LayoutMovimento::GenpAntigo:
        inicio = 76, largura = 6;
        break;
    default:
        return r;
    }
    const QString s = movimento::campo(texto, inicio, largura);
    std::int64_t c = 0;
    if (movimento::numeroOuVazio(s, c))
        r.codigo = c;
    else
        r.erro = QStringLiteral("código do evento \"%1\" (posições %2 a %3) não é um número")
                     .arg(s, QString::number(inicio), QString::number(inicio + largura - 1));
    return r;
}

QString itemEvento(const EventoArquivo& e)
{
    return movimento::preencherZeros(QString::number(e.codigo), 5) + QStringLiteral(" - ") + e.nome;
}

bool temInconsistencias(const std::vector<ParcelaConsignada>& parcelas, const std::vector<EventoArquivo>& eventos)
{
    for (const ParcelaConsignada& p : parcelas)
        if (!p.erroValidacao.isEmpty())
            return true;
    for (const EventoArquivo& e : eventos)
        if (!e.erroValidacao.isEmpty())
            return true;
    return false;
}

namespace detail {

bool excedeDoisPorCento(LayoutMovimento layout, const EventoCadastro& e, const ParcelaConsignada& p)
{
    const bool genpOuPara = layout == LayoutMovimento::Genp || layout == LayoutMovimento::GenpAntigo
                            || layout == LayoutMovimento::BancoPara;
    return genpOuPara && e.operacao == QLatin1String("P") && p.valorDescto > sys::Currency::fromUnits(2);
}

void marcarDoisPorCento(EventoArquivo& e)
{
    const QString m = kMsgPercentualDoisPorCento + u'\r';
    if (!e.erroValidacao.contains(m))
        e.erroValidacao += m;
}

void validarEvento(LayoutMovimento layout, EventoArquivo& e, const ParcelaConsignada& primeira)
{
    const EventoCadastro& c = e.cadastro;
    const bool qwZetra = layout == LayoutMovimento::QuantumWeb || layout == LayoutMovimento::Zetra;
    const bool percentual = c.operacao == QLatin1String("P");
    if (c.cprov != QLatin1String("PD"))
        e.erroValidacao += kMsgEventoCategoria + u'\r';
    if (qwZetra && percentual && c.valorFixo != QLatin1String("S"))
        e.erroValidacao += kMsgPercentualValorFixoSim + u'\r';
    if (excedeDoisPorCento(layout, c, primeira))
        marcarDoisPorCento(e);
    if (!qwZetra && percentual && c.valorFixo == QLatin1String("S"))
        e.erroValidacao += kMsgPercentualValorFixoNao + u'\r';
    if (c.tipo != QLatin1String("-"))
        e.erroValidacao += kMsgEventoDesconto + u'\r';
}

} // namespace detail

} // namespace loans
