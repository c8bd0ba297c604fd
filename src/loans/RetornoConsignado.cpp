#include "loans/RetornoConsignado.h"
#include "platform/system/InputFile.h"

#include "bank/CamposRemessa.h"
#include "data/FuncaoGeral.h"
#include "loans/ImportaConsignados.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>
namespace loans {

namespace retorno {

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

using FC = bank::Campo<CabecalhoRetorno>;
const textfile::Layout<CabecalhoRetorno> kCabecalho(QStringLiteral("cabeçalho do retorno"), 95, {
    FC::literal(1, "H"),
    FC::A(2, 50, QStringLiteral("Razão social"), [](const CabecalhoRetorno& h) { return h.razaoSocial; }),
    FC::A(52, 30, QStringLiteral("Retorno"), [](const CabecalhoRetorno&) { return QStringLiteral("RETORNO"); }),
    FC::exact(82, 6, QStringLiteral("Competência"), [](const CabecalhoRetorno& h) { return h.competencia; }),
    FC::exact(88, 8, QStringLiteral("Data"), [](const CabecalhoRetorno& h) { return textfile::date(h.hoje); }),
});

struct DetalheQw
{
    const LinhaRetorno* l;
    QString competencia;
};
using FQ = bank::Campo<DetalheQw>;
const textfile::Layout<DetalheQw> kDetalheQw(QStringLiteral("detalhe do retorno"), 208, {
    FQ::N(1, 10, QStringLiteral("Matrícula"), [](const DetalheQw& d) { return d.l->matricula; }),
    FQ::N(11, 11, QStringLiteral("CPF"), [](const DetalheQw& d) { return d.l->cpf; }),
    FQ::A(22, 50, QStringLiteral("Nome"), [](const DetalheQw& d) { return d.l->nome; }, 50),
    FQ::literal(72, "001"),
    FQ::N(75, 3, QStringLiteral("Órgão"), [](const DetalheQw& d) { return d.l->orgao; }),
    FQ::N(78, 4, QStringLiteral("Evento"), [](const DetalheQw& d) { return d.l->provento; }),
    FQ::textoComZeros(82, 10, QStringLiteral("Valor"), [](const DetalheQw& d) { return valorRetorno(d.l->valor); }),
    FQ::textoComZeros(92, 10, QStringLiteral("Valor"), [](const DetalheQw& d) { return valorRetorno(d.l->valor); }),
    FQ::blanks(102, 100),
    FQ::literal(202, "T"),
    FQ::exact(203, 2, QStringLiteral("Mês"), [](const DetalheQw& d) { return d.competencia.mid(4, 2); }),
    FQ::exact(205, 4, QStringLiteral("Ano"), [](const DetalheQw& d) { return d.competencia.left(4); }),
});

using FG = bank::Campo<LinhaRetorno>;
const textfile::Layout<LinhaRetorno> kDetalheGenp(QStringLiteral("detalhe GENP do retorno"), 245, {
    FG::literal(1, "D"),
    FG::A(2, 40, QStringLiteral("Nome"), [](const LinhaRetorno& l) { return l.nomePessoa; }, 40),
    FG::N(42, 11, QStringLiteral("CPF"), [](const LinhaRetorno& l) { return l.cpf; }),
    FG::N(53, 15, QStringLiteral("Matrícula"), [](const LinhaRetorno& l) { return l.matricula; }, 15),
    FG::N(68, 8, QStringLiteral("Órgão"), [](const LinhaRetorno& l) { return l.orgao; }, 15),
    FG::N(76, 6, QStringLiteral("Evento"), [](const LinhaRetorno& l) { return l.provento; }, 6),
    FG::blanks(82, 8),
    FG::A(90, 5, QStringLiteral("Identificador"), [](const LinhaRetorno& l) { return l.identificador; }, 5),
    FG::blanksLeft(95, 30, QStringLiteral("Produto"), [](const LinhaRetorno& l) { return l.linha; }, 30),
    FG::blanks(125, 15),
    FG::textoComZeros(140, 15, QStringLiteral("Valor"), [](const LinhaRetorno& l) { return valorRetorno(l.valor); }),
    FG::textoComZeros(155, 15, QStringLiteral("Valor total a pagar"),
                      [](const LinhaRetorno& l) { return valorRetorno(l.valorTotal); }),
    FG::N(170, 3, QStringLiteral("Parcela atual"), [](const LinhaRetorno& l) { return l.parcelaAtual; }, 3),
    FG::N(173, 3, QStringLiteral("Total de parcelas"), [](const LinhaRetorno& l) { return l.parcelaTotal; }, 3),
    // Empty dates keep their width in blanks, so the fields after them stay in place.
    FG::A(176, 6, QStringLiteral("Primeiro desconto"), [](const LinhaRetorno& l) { return l.primeiroDesconto; }, 6),
    FG::A(182, 8, QStringLiteral("Vencimento da primeira parcela"), [](const LinhaRetorno& l) { return l.vencimento; }, 8),
    FG::A(190, 8, QStringLiteral("Data de averbação"), [](const LinhaRetorno& l) { return l.averbacao; }, 8),
    FG::textoComZeros(198, 15, QStringLiteral("Valor"), [](const LinhaRetorno& l) { return valorRetorno(l.valor); }),
    FG::exact(213, 3, QStringLiteral("Código de retorno"),
              [](const LinhaRetorno& l) { return l.descontado ? QStringLiteral("0H0") : QStringLiteral("0H8"); }),
    FG::A(216, 30, QStringLiteral("Situação"), [](const LinhaRetorno& l) {
        return l.descontado ? QStringLiteral("IMPORTADO") : QStringLiteral("NAODESCONTADO");
    }),
});

struct Trailer
{
    qint64 quantidade = 0;
    sys::Currency soma;
};
using FT = bank::Campo<Trailer>;
const textfile::Layout<Trailer> kTrailer(QStringLiteral("trailer do retorno"), 26, {
    FT::literal(1, "T"),
    FT::N(2, 10, QStringLiteral("Quantidade de registros"), [](const Trailer& t) { return QString::number(t.quantidade); }, 10),
    FT::textoComZeros(12, 15, QStringLiteral("Soma dos valores"),
                      [](const Trailer& t) { return valorRetorno(t.soma); }),
});

// ------------------------------------------------------------------ Banco do Pará
struct CabecalhoPara
{
    QString competencia;
};
using FCP = bank::Campo<CabecalhoPara>;
const textfile::Layout<CabecalhoPara> kCabecalhoPara(QStringLiteral("cabeçalho do retorno Banco do Pará"), 11, {
    FCP::literal(1, "01RC"),
    FCP::exact(5, 4, QStringLiteral("Ano"), [](const CabecalhoPara& h) { return h.competencia.left(4); }),
    FCP::exact(9, 2, QStringLiteral("Mês"), [](const CabecalhoPara& h) { return h.competencia.mid(4, 2); }),
    FCP::literal(11, "1"),
});

struct DetalhePara
{
    QString contrato, matricula, vinculo, evento, motivo;
    sys::Currency valor;
};
using FDP = bank::Campo<DetalhePara>;
const textfile::Layout<DetalhePara> kDetalhePara(QStringLiteral("detalhe do retorno Banco do Pará"), 87, {
    FDP::literal(1, "02"),
    FDP::textoComZeros(3, 18, QStringLiteral("Contrato"), [](const DetalhePara& d) { return d.contrato; }, 18),
    FDP::N(21, 9, QStringLiteral("Matrícula"), [](const DetalhePara& d) { return d.matricula; }, 9),
    FDP::N(30, 2, QStringLiteral("Vínculo"), [](const DetalhePara& d) { return d.vinculo; }),
    FDP::N(32, 5, QStringLiteral("Evento"), [](const DetalhePara& d) { return d.evento; }),
    FDP::A(37, 20, QStringLiteral("Descrição"), [](const DetalhePara&) { return QStringLiteral("Emprestimo"); }),
    FDP::N(57, 11, QStringLiteral("Valor"), [](const DetalhePara& d) { return textfile::cents(d.valor); }),
    FDP::N(68, 11, QStringLiteral("Valor"), [](const DetalhePara& d) { return textfile::cents(d.valor); }),
    FDP::textoComZeros(79, 9, QStringLiteral("Motivo"), [](const DetalhePara& d) { return d.motivo; }, 9),
});

struct TrailerPara
{
    qint64 quantidade = 0;
};
using FTP = bank::Campo<TrailerPara>;
const textfile::Layout<TrailerPara> kTrailerPara(QStringLiteral("trailer do retorno Banco do Pará"), 8, {
    FTP::literal(1, "03"),
    FTP::N(3, 6, QStringLiteral("Quantidade de registros"), [](const TrailerPara& t) { return QString::number(t.quantidade); }),
});

QString chaveFolha(const QString& matricula, std::int64_t evento, sys::Currency valor)
{
    return matricula + u'|' + QString::number(evento) + u'|' + QString::number(valor.raw());
}

} // namespace retorno

QString valorRetorno(sys::Currency valor)
{
    // Two places, half away from zero, as the amount columns keep them.
    const std::int64_t raw = valor.raw();
    const std::int64_t centavos = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
    const std::int64_t abs = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(abs / 100) + u'.'
           + QStringLiteral("%1").arg(abs % 100, 2, 10, QLatin1Char('0'));
}

QString linhaCabecalho(const CabecalhoRetorno& h) { return retorno::kCabecalho.line(h); }
QString linhaDetalheQw(const LinhaRetorno& l, const QString& competencia)
{
    return retorno::kDetalheQw.line({&l, competencia});
}
QString linhaDetalheGenp(const LinhaRetorno& l) { return retorno::kDetalheGenp.line(l); }
QString linhaTrailer(qint64 quantidade, sys::Currency soma) { return retorno::kTrailer.line({quantidade, soma}); }

EventosMovimento eventosDoMovimento(db::Transaction& tx, LayoutMovimento layout, textfile::Reader& arquivo,
                                    const std::function<void(qint64)>& progresso)
{
    EventosMovimento r;
    QSet<std::int64_t> vistos;
    db::Query q(tx, QStringLiteral("SELECT CODIGO FROM PROVENTOS WHERE CODIGO = :C"));
    for (textfile::Line l; arquivo.next(l);) {
        const EventoDaLinha e = eventoDaLinha(layout, l.text);
        if (!e.erro.isEmpty())
            r.erros.add(l.number, e.erro);
        else if (e.codigo && !vistos.contains(*e.codigo)) {
            vistos.insert(*e.codigo);
            q.bind(QStringLiteral("C"), *e.codigo);
            q.execute();
            if (q.next())
                r.eventos.push_back(*e.codigo);
            q.close();
        }
        if (progresso)
            progresso(l.number);
    }
    return r;
}

ResultadoRetorno escreverRetorno(db::Transaction& tx, LayoutMovimento layout, const std::vector<std::int64_t>& eventos,
                                 const QString& competencia, const QString& razaoSocial, const QDate& hoje,
                                 const QString& destino, const std::function<void(qint64, qint64)>& progresso,
                                 const textfile::Output::Rename& renomear)
{
    using retorno::texto;
    const bool genp = layout == LayoutMovimento::Genp || layout == LayoutMovimento::GenpAntigo;
    const QString ano = competencia.left(4), mes = competencia.mid(4, 2);

    // GENP: the pay rows of the competence that may have deducted an instalment, read once.
    QSet<QString> descontos;
    if (genp && !eventos.empty()) {
        QStringList nomes;
        for (std::size_t i = 0; i < eventos.size(); ++i)
            nomes << QStringLiteral(":E%1").arg(i);
        db::Query f(tx, QStringLiteral("SELECT MATRICULA, CD_PROVENTO, VL_TOTAL_DSP FROM FOLHA WHERE ANO_REF = :A "
                                       "AND MES_REF = :M AND VL_TOTAL_DSP IS NOT NULL AND CD_PROVENTO IN (")
                            + nomes.join(QStringLiteral(", ")) + u')');
        f.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
        for (std::size_t i = 0; i < eventos.size(); ++i)
            f.bind(QStringLiteral("E%1").arg(i), eventos[i]);
        f.execute();
        while (f.next())
            descontos.insert(retorno::chaveFolha(texto(f.value(0)), f.value(1).toInt(), f.value(2).toCurrency()));
    }

    textfile::Output saida;
    if (renomear)
        saida.setRename(renomear);
    textfile::Writer& w = saida.open(destino);
    const int detalhes = w.addTally({[](const QString& l) { return l.size() == 208 || l.size() == 245; }});
    w.write(linhaCabecalho({razaoSocial, competencia, hoje}));

    db::Query q(tx, QStringLiteral(
        "SELECT R.MATRICULA, R.CPF, R.NOME, R.ORGAO, R.PROVENTO, R.VALOR, R.VALOR_TOTAL_PAGAR, R.PARCELAATUAL, "
        "R.PARCELATOTAL, R.IDENTIFICADOR, R.LINHA, R.PRIMEIRO_DESCONTO_FOLHA, R.DATA_VENC_PRIMEIRA_PARCELA, "
        "R.DATA_AVERBACAO, (SELECT FIRST 1 F.NOME FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = "
        "VF.CD_FUNCIONA WHERE VF.MATRICULA = R.MATRICULA) FROM RETORNO_MARGEM R WHERE R.PROVENTO = :P AND "
        "R.COMPETENCIA = :C ORDER BY R.ID"));
    ResultadoRetorno r;
    for (std::int64_t evento : eventos) {
        q.bind(QStringLiteral("P"), evento).bind(QStringLiteral("C"), competencia);
        q.execute();
        while (q.next()) {
            LinhaRetorno l;
            l.matricula = texto(q.value(0));
            l.cpf = texto(q.value(1));
            l.nome = texto(q.value(2));
            l.orgao = texto(q.value(3));
            l.provento = texto(q.value(4));
            l.valor = q.value(5).toCurrency();
            l.valorTotal = q.value(6).toCurrency(); // empty: zero
            l.parcelaAtual = texto(q.value(7));
            l.parcelaTotal = texto(q.value(8));
            l.identificador = texto(q.value(9));
            l.linha = texto(q.value(10));
            l.primeiroDesconto = texto(q.value(11));
            l.vencimento = texto(q.value(12));
            l.averbacao = texto(q.value(13));
            l.nomePessoa = texto(q.value(14));
            if (genp) {
                l.descontado = descontos.contains(retorno::chaveFolha(l.matricula, q.value(4).toInt(), l.valor));
                w.write(linhaDetalheGenp(l));
            } else {
                w.write(linhaDetalheQw(l, competencia));
            }
            ++r.detalhes;
            r.soma += l.valor;
            if (progresso)
                progresso(r.detalhes, 0);
        }
        q.close();
    }
    w.expect(QStringLiteral("quantidade de registros do trailer"), r.detalhes, w.tally(detalhes).lines);
    w.write(linhaTrailer(r.detalhes, r.soma));
    saida.commit();
    return r;
}

namespace {

bool gerarRetornoDoArquivo(const FuncaoGeral::DbCtx& c, LayoutMovimento layout, const QString& movimento,
                  const QString& destino, const QDate& hoje, data::MessageSink& mensagens,
                  const std::function<void(const QString&, qint64, qint64)>& progresso)
{
    const auto aviso = [&mensagens](const QString& t) {
        mensagens.show(data::kAttentionTitle, t, data::MessageSink::Icon::Warning);
    };
    const bool para = layout == LayoutMovimento::BancoPara;
    if (movimento.trimmed().isEmpty() && !para) {
        aviso(kMsgInformeMovimento);
        return false;
    }
    if (destino.trimmed().isEmpty()) {
        aviso(kMsgInformeRetorno);
        return false;
    }
    if (!para && !QFileInfo::exists(movimento)) {
        aviso(kMsgArquivoInexistente);
        return false;
    }
    if (para || layout == LayoutMovimento::Nenhum) {
        aviso(kMsgEscolhaLayout);
        return false;
    }
    const QString competencia = competenciaTrabalho(c.tx);
    std::optional<textfile::Reader> aberto;
    qint64 linhas = 0;
    try {
        aberto.emplace(movimento, kMaxBytesMovimentoConsig);
        linhas = aberto->countLines();
    } catch (const textfile::Error& e) {
        aviso(e.message());
        return false;
    }
    textfile::Reader& arquivo = *aberto;
    const EventosMovimento ev = eventosDoMovimento(c.tx, layout, arquivo, [&](qint64 n) {
        if (progresso)
            progresso(QStringLiteral("Progresso: Verificando arquivo de movimento %1 de %2").arg(n).arg(linhas), n,
                      linhas);
    });
    if (!ev.erros.isEmpty()) {
        aviso(QStringLiteral("O arquivo de movimento não pode ser lido:\r") + ev.erros.text());
        return false;
    }
    const QString razao = retorno::texto(
        db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'")));
    escreverRetorno(c.tx, layout, ev.eventos, competencia, razao, hoje, destino, [&](qint64 n, qint64) {
        if (progresso)
            progresso(QStringLiteral("Progresso: Gerando retorno, registro %1").arg(n), n, 0);
    });
    mensagens.show(data::kAttentionTitle, kMsgRetornoSucesso, data::MessageSink::Icon::Warning);
    return true;
}

} // namespace

bool gerarRetorno(const FuncaoGeral::DbCtx& c, LayoutMovimento layout, const QString& movimento,
                  const QString& destino, const QDate& hoje, data::MessageSink& mensagens,
                  const std::function<void(const QString&, qint64, qint64)>& progresso)
{
    // What was written is rolled back, and the answer file takes its name only when whole.
    return sys::refusingOnOutOfMemory(
        movimento, [&] { return gerarRetornoDoArquivo(c, layout, movimento, destino, hoje, mensagens, progresso); },
        [&](const QString& m) {
            mensagens.show(data::kAttentionTitle, m, data::MessageSink::Icon::Warning);
            return false;
        });
}

int analisarConsigReg(db::Transaction& tx, const QString& competencia,
                      const std::function<void(const QString&)>& progresso)
{
    using retorno::texto;
    const QString ano = competencia.left(4), mes = competencia.mid(4, 2);
    int semDesconto = 0;
    try {
        tx.execute(QStringLiteral("UPDATE CONSIG_REG SET CD_FOLHA = NULL WHERE ANO_REF = :A AND MES_REF = :M"),
                   {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}});
        // The deduction rows of the competence by bond, event and amount, read once; each pay row
        // is given to one instalment at most.
        QHash<QString, std::vector<std::int64_t>> livres;
        {
            db::Query f(tx, QStringLiteral("SELECT MATRICULA, CD_PROVENTO, VL_TOTAL_DSP, CODIGO FROM FOLHA WHERE "
                                           "ANO_REF = :A AND MES_REF = :M AND VL_TOTAL_DSP IS NOT NULL ORDER BY CODIGO"));
            f.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
            f.execute();
            while (f.next())
                livres[retorno::chaveFolha(texto(f.value(0)), f.value(1).toInt(), f.value(2).toCurrency())].push_back(
                    f.value(3).toInt());
        }
        db::Query q(tx, QStringLiteral("SELECT CODIGO, MATRICULA, CD_PROVENTO, VALOR FROM CONSIG_REG WHERE ANO_REF = :A "
                                       "AND MES_REF = :M ORDER BY CODIGO"));
        q.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
        q.execute();
        struct Linha
        {
            std::int64_t codigo;
            QString chave;
        };
        std::vector<Linha> linhas;
        while (q.next())
            linhas.push_back({q.value(0).toInt(),
                              retorno::chaveFolha(texto(q.value(1)), q.value(2).toInt(), q.value(3).toCurrency())});
        q.close();
        db::Query u(tx, QStringLiteral("UPDATE CONSIG_REG SET MOTIVO = :MOTIVO, CD_FOLHA = :FOLHA WHERE CODIGO = :C"));
        int n = 0;
        for (const Linha& l : linhas) {
            auto it = livres.find(l.chave);
            db::Value folha;
            if (it != livres.end() && !it->empty()) {
                folha = it->front();
                it->erase(it->begin());
            } else {
                ++semDesconto;
            }
            u.bind(QStringLiteral("MOTIVO"), folha.isNull() ? kMotivoNaoDescontado : kMotivoDescontado)
                .bind(QStringLiteral("FOLHA"), folha)
                .bind(QStringLiteral("C"), l.codigo);
            u.executeUpdate();
            if (progresso)
                progresso(QStringLiteral("Analisando valores descontados : Registro %1 de %2").arg(++n).arg(linhas.size()));
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return semDesconto;
}

bool gerarRetornoBanPara(db::Transaction& tx, const QString& competencia, const QString& destino,
                         const PassosBanPara& passos, const textfile::Output::Rename& renomear)
{
    using retorno::texto;
    if (analisarConsigReg(tx, competencia, passos.progresso) > 0 && passos.perguntar
        && passos.perguntar(kMsgInformarMotivos)) {
        for (;;) {
            if (passos.editarMotivos)
                passos.editarMotivos();
            if (passos.perguntar(kMsgFinalizarGeracao))
                break;
            if (passos.perguntar(kMsgAbortarGeracao))
                return false;
        }
    }
    textfile::Output saida;
    if (renomear)
        saida.setRename(renomear);
    textfile::Writer& w = saida.open(destino);
    w.write(retorno::kCabecalhoPara.line({competencia}));
    // The bond type and event of the pay row that deducted the instalment; without one, the
    // bond's own type and the instalment's event.
    db::Query q(tx, QStringLiteral(
        "SELECT C.CODIGOCONTRATO, C.MATRICULA, COALESCE(F.VINCULO, (SELECT FIRST 1 VF.VINCULO FROM "
        "VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = C.MATRICULA)), COALESCE(F.CD_PROVENTO, C.CD_PROVENTO), C.VALOR, "
        "C.MOTIVO FROM CONSIG_REG C LEFT JOIN FOLHA F ON F.CODIGO = C.CD_FOLHA WHERE C.ANO_REF = :A AND C.MES_REF = :M "
        "ORDER BY C.CODIGO"));
    q.bind(QStringLiteral("A"), competencia.left(4)).bind(QStringLiteral("M"), competencia.mid(4, 2));
    q.execute();
    qint64 n = 0;
    while (q.next()) {
        retorno::DetalhePara d;
        d.contrato = texto(q.value(0));
        d.matricula = texto(q.value(1));
        d.vinculo = texto(q.value(2));
        d.evento = texto(q.value(3));
        d.valor = q.value(4).toCurrency();
        d.motivo = texto(q.value(5));
        w.write(retorno::kDetalhePara.line(d));
        ++n;
        if (passos.progresso)
            passos.progresso(QStringLiteral("Gerando retorno : Registro %1").arg(n));
    }
    w.write(retorno::kTrailerPara.line({n}));
    saida.commit();
    return true;
}

} // namespace loans
