#include "bank/RespostaConsignacao.h"
#include "platform/system/InputFile.h"

#include "bank/returns/LeituraDescontos.h"
#include "platform/textfile/LineList.h"
#include "platform/textfile/Reader.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <vector>

namespace bank {

using returns::ModoRetorno;

namespace {
namespace resposta_consignacao_impl {

const QString kErroGerar = QStringLiteral("Erro ao tentar gerar o arquivo!");

struct LinhaResposta
{
    QString texto;
    QString matricula;
    sys::Currency valor;
    qint64 provento = 0;
};

QString competenciaResposta(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA"));
    q.execute();
    return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
}

// RETORNO_MARGEM rows of the competence (and of the event, when given), in the order written.
std::vector<LinhaResposta> linhasResposta(db::Transaction& tx, const QString& comp, std::optional<qint64> evento)
{
    db::Query q(tx, QStringLiteral("SELECT LINHA, MATRICULA, VALOR, PROVENTO FROM RETORNO_MARGEM WHERE COMPETENCIA = "
                                   ":C")
                        + (evento ? QStringLiteral(" AND PROVENTO = :P") : QString()) + QStringLiteral(" ORDER BY ID"));
    q.bind(QStringLiteral("C"), comp);
    if (evento)
        q.bind(QStringLiteral("P"), *evento);
    q.execute();
    std::vector<LinhaResposta> r;
    while (q.next())
        r.push_back({q.value(0).toString(), q.value(1).toString(),
                     q.value(2).toCurrency(), q.value(3).toInt()});
    return r;
}

// Whether a pay row of the bond and event in the competence carries exactly the amount.
class Descontado
{
public:
    Descontado(db::Transaction& tx, const QString& comp)
        : m_q(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE MATRICULA = :M AND VL_TOTAL_DSP = :V AND "
                                 "CD_PROVENTO = :P AND ANO_REF = :A AND MES_REF = :MES")),
          m_ano(comp.left(4)), m_mes(comp.mid(4, 2))
    {
    }
    bool operator()(const LinhaResposta& l)
    {
        m_q.bind(QStringLiteral("M"), l.matricula)
            .bind(QStringLiteral("V"), l.valor)
            .bind(QStringLiteral("P"), l.provento)
            .bind(QStringLiteral("A"), m_ano)
            .bind(QStringLiteral("MES"), m_mes);
        m_q.execute();
        const bool sim = m_q.next();
        m_q.close();
        return sim;
    }

private:
    db::Query m_q;
    QString m_ano;
    QString m_mes;
};

// What the answer takes from the bank's file: its first two lines and its trailers (the lines
// starting with "3"), read as they come; the rest of the file is not kept.
struct ArquivoBanco
{
    QString primeira;
    QString segunda;
    textfile::LineList rodapes;
};

ArquivoBanco linhasDoArquivo(const QString& caminho)
{
    ArquivoBanco r;
    textfile::Reader leitor(caminho, kMaxBytesRespostaConsignacao);
    r.rodapes.reserve(leitor.size() + 1);
    for (textfile::Line l; leitor.next(l);) {
        if (l.number == 1)
            r.primeira = l.text;
        else if (l.number == 2)
            r.segunda = l.text;
        if (l.text.startsWith(u'3'))
            r.rodapes.append(l.text);
    }
    r.rodapes.squeeze();
    return r;
}

void mostrarErro(const AmbienteRetorno& amb, const QString& detalhe)
{
    amb.mensagens->show(QStringLiteral("Erro"), kErroGerar + (detalhe.isEmpty() ? QString() : u'\r' + detalhe),
                        data::MessageSink::Icon::Error);
}

void escreverRespostaBB(textfile::Writer& w, const ArquivoBanco& banco, std::vector<LinhaResposta>& rows, Descontado& descontado)
{
    w.write(returns::primeiraRespostaBB(banco.primeira));
    w.write(returns::segundaRespostaBB(banco.segunda));
    for (const LinhaResposta& l : rows)
        w.write(returns::detalheRespostaBB(l.texto, descontado(l)));
}

const QString kCabecalhoDiferenca1 = QStringLiteral("MATRICULA VALOR_FOLHA VALOR_CDC");
const QString kCabecalhoDiferenca2 = QStringLiteral("--------- ----------- ---------");

QString caminhoDiferencas(const AmbienteRetorno& amb)
{
    return QDir(amb.raiz).filePath(QStringLiteral("doc/Resumo Diferença de valores.txt"));
}

} // namespace resposta_consignacao_impl
} // namespace

using namespace resposta_consignacao_impl;

namespace {

std::optional<QString> gerarRespostaDoArquivo(const AmbienteRetorno& amb, const PedidoResposta& pedido)
{
    if (pedido.arquivoBanco.trimmed().isEmpty() || pedido.pasta.trimmed().isEmpty()) {
        amb.mensagens->show(data::kAttentionTitle,
                            QStringLiteral("Informe o caminho do arquivo de Remessa e Retorno para continuar!"),
                            data::MessageSink::Icon::Warning);
        return std::nullopt;
    }
    const std::optional<qint64> evento = textfile::wholeNumber(pedido.evento);
    try {
        db::Transaction& tx = *amb.tx;
        const QString comp = competenciaResposta(tx);
        const ArquivoBanco banco = linhasDoArquivo(pedido.arquivoBanco);
        if (!QDir().mkpath(pedido.pasta))
            throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pedido.pasta));
        std::vector<LinhaResposta> rows = evento ? linhasResposta(tx, comp, evento) : std::vector<LinhaResposta>();
        Descontado descontado(tx, comp);
        const bool caixa = pedido.modo == ModoRetorno::ConsigCEF;
        const QString nome = QStringLiteral("CONSIG") + comp + (caixa ? QStringLiteral(".txt") : QStringLiteral(".rem"));
        textfile::Output saida;
        textfile::Writer& w = saida.open(QDir(pedido.pasta).filePath(nome), {.lineLength = caixa ? 150 : 240});
        if (caixa) {
            const QDate hoje = amb.hoje ? amb.hoje() : QDate::currentDate();
            w.write(returns::cabecalhoRespostaCaixa(banco.primeira, hoje));
            qint64 sim = 0, nao = 0;
            for (const LinhaResposta& l : rows) {
                const bool d = descontado(l);
                const std::optional<qint64> c = returns::centavosRespostaCaixa(l.texto);
                if (!c)
                    throw textfile::Error(QStringLiteral("Valor inválido na parcela da matrícula %1.").arg(l.matricula));
                w.write(returns::detalheRespostaCaixa(l.texto, d));
                (d ? sim : nao) += *c;
            }
            for (const QString& b : banco.rodapes)
                w.write(returns::rodapeRespostaCaixa(b, nao, sim));
        } else {
            escreverRespostaBB(w, banco, rows, descontado);
        }
        return saida.commit().value(0);
    } catch (const textfile::Error& e) {
        mostrarErro(amb, e.message());
    } catch (const db::Error& e) {
        mostrarErro(amb, e.serverText());
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> gerarRespostaConsignacao(const AmbienteRetorno& amb, const PedidoResposta& pedido)
{
    // The answer is written under a temporary name and takes its own only when whole.
    return sys::refusingOnOutOfMemory(
        pedido.arquivoBanco, [&] { return gerarRespostaDoArquivo(amb, pedido); },
        [&](const QString& m) -> std::optional<QString> {
            amb.mensagens->show(data::kAttentionTitle, m, data::MessageSink::Icon::Warning);
            return std::nullopt;
        });
}

std::optional<QString> gerarRespostaTodosEventosBB(const AmbienteRetorno& amb, const QString& arquivoBanco,
                                                   const QString& arquivo)
{
    try {
        db::Transaction& tx = *amb.tx;
        const QString comp = competenciaResposta(tx);
        const ArquivoBanco banco = linhasDoArquivo(arquivoBanco);
        std::vector<LinhaResposta> rows = linhasResposta(tx, comp, std::nullopt);
        Descontado descontado(tx, comp);
        const QString dif = caminhoDiferencas(amb);
        if (!QDir().mkpath(QFileInfo(dif).absolutePath()))
            throw textfile::Error(QStringLiteral("Não foi possível criar a pasta de %1.").arg(dif));
        textfile::Output saida;
        escreverRespostaBB(saida.open(arquivo, {.lineLength = 240}), banco, rows, descontado);
        textfile::Writer& d = saida.open(dif);
        d.write(kCabecalhoDiferenca1);
        d.write(kCabecalhoDiferenca2);
        return saida.commit().value(0);
    } catch (const textfile::Error& e) {
        mostrarErro(amb, e.message());
    } catch (const db::Error& e) {
        mostrarErro(amb, e.serverText());
    }
    return std::nullopt;
}

std::optional<QString> gerarDiferencasBB(const AmbienteRetorno& amb, const QString& evento)
{
    const std::optional<qint64> codigo = textfile::wholeNumber(evento);
    try {
        db::Transaction& tx = *amb.tx;
        const QString comp = competenciaResposta(tx);
        // Per registration: the event's amount in the payroll and the amount the bank sent.
        QMap<QString, std::pair<sys::Currency, sys::Currency>> valores;
        if (codigo) {
            db::Query r(tx, QStringLiteral("SELECT MATRICULA, SUM(VALOR) FROM RETORNO_MARGEM WHERE COMPETENCIA = :C AND "
                                           "PROVENTO = :P GROUP BY MATRICULA"));
            r.bind(QStringLiteral("C"), comp).bind(QStringLiteral("P"), *codigo);
            r.execute();
            while (r.next())
                valores[r.value(0).toString().trimmed()].second =
                    r.value(1).toCurrency();
            db::Query f(tx, QStringLiteral("SELECT MATRICULA, SUM(COALESCE(VL_TOTAL_DSP, 0)) FROM FOLHA WHERE CD_PROVENTO = "
                                           ":P AND ANO_REF = :A AND MES_REF = :M GROUP BY MATRICULA"));
            f.bind(QStringLiteral("P"), *codigo).bind(QStringLiteral("A"), comp.left(4)).bind(QStringLiteral("M"), comp.mid(4, 2));
            f.execute();
            while (f.next()) {
                const QString m = f.value(0).toString().trimmed();
                if (valores.contains(m))
                    valores[m].first = f.value(1).toCurrency();
            }
        }
        const QString caminho = caminhoDiferencas(amb);
        if (!QDir().mkpath(QFileInfo(caminho).absolutePath()))
            throw textfile::Error(QStringLiteral("Não foi possível criar a pasta de %1.").arg(caminho));
        textfile::Output saida;
        textfile::Writer& w = saida.open(caminho);
        w.write(kCabecalhoDiferenca1);
        w.write(kCabecalhoDiferenca2);
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            if (it->first != it->second)
                w.write(it.key().rightJustified(7, u'0') + QStringLiteral("   ")
                        + valorListagem(it->first).rightJustified(11) + u' ' + valorListagem(it->second).rightJustified(9));
        return saida.commit().value(0);
    } catch (const textfile::Error& e) {
        mostrarErro(amb, e.message());
    } catch (const db::Error& e) {
        mostrarErro(amb, e.serverText());
    }
    return std::nullopt;
}

} // namespace bank
