#include "loans/ImportaConsignados.h"
#include "platform/system/InputFile.h"

#include "calculation/CalculoLote.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/OrdemBanco.h"
#include "data/PayRowStore.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace loans {

namespace importacao {

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

QString extenso(const QString& competencia)
{
    try {
        return FuncaoGeral::Comp_Extenso(competencia);
    } catch (const data::ConversionError&) {
        return competencia; // a header that holds no month: shown as it is
    }
}

// A bond as the import matches and copies it.
struct Vinculo
{
    QString matricula;
    std::int64_t cdFunciona = 0;
    bool temPessoa = false;
    std::optional<QString> cpf; // the person's; none when null
    calculation::BondOfRow estrutura;
    std::optional<std::int64_t> nivsal;
};

// Every bond with its person's CPF, by registration, read once.
QHash<QString, std::vector<Vinculo>> lerVinculos(db::Transaction& tx)
{
    QHash<QString, std::vector<Vinculo>> r;
    db::Query q(tx, QStringLiteral(
        "SELECT VF.MATRICULA, VF.CD_FUNCIONA, F.CPF, F.MATRICULA, VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, "
        "VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, VF.CD_NIVSAL FROM VINCULOS_FUNCIONARIO VF "
        "LEFT JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA"));
    q.execute();
    while (q.next()) {
        Vinculo v;
        v.matricula = texto(q.value(0));
        v.temPessoa = !q.value(1).isNull();
        v.cdFunciona = q.value(1).toInt();
        if (!q.value(2).isNull() && !q.value(3).isNull())
            v.cpf = texto(q.value(2));
        calculation::BondOfRow& e = v.estrutura;
        e.cdFunciona = v.cdFunciona;
        e.orgao = q.value(4).toInt();
        e.unidOrc = q.value(5).toInt();
        e.setor = q.value(6).toInt();
        e.lotacao = q.value(7).toInt();
        e.fonte = q.value(8).toInt();
        e.departamento = q.value(9).toInt();
        e.cargo = q.value(10).toInt();
        e.vinculo = q.value(11).toInt();
        if (!q.value(12).isNull())
            v.nivsal = q.value(12).toInt();
        r[v.matricula].push_back(std::move(v));
    }
    return r;
}

// The bond the instalment names: by registration and the person's CPF; Banco do Pará rows
// carry no CPF and are matched by registration alone.
const Vinculo* acharVinculo(const QHash<QString, std::vector<Vinculo>>& vinculos, const ParcelaConsignada& p,
                            LayoutMovimento layout)
{
    const auto it = vinculos.constFind(p.matricula);
    if (it == vinculos.constEnd())
        return nullptr;
    for (const Vinculo& v : *it) {
        if (!v.temPessoa)
            continue;
        if (layout == LayoutMovimento::BancoPara || (v.cpf && *v.cpf == p.cpf))
            return &v;
    }
    return nullptr;
}

// The parameter list ":E0, :E1 ..." of the events and its bindings.
QString listaEventos(const std::vector<EventoArquivo>& eventos)
{
    QStringList nomes;
    for (std::size_t i = 0; i < eventos.size(); ++i)
        nomes << QStringLiteral(":E%1").arg(i);
    return nomes.join(QStringLiteral(", "));
}

void ligarEventos(db::Query& q, const std::vector<EventoArquivo>& eventos)
{
    for (std::size_t i = 0; i < eventos.size(); ++i)
        q.bind(QStringLiteral("E%1").arg(i), eventos[i].codigo);
}

db::Value textoOuNulo(const QString& s) { return s.isEmpty() ? db::Value() : db::Value(s); }

db::Value inteiroOuNulo(const QString& s)
{
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    return ok ? db::Value(n) : db::Value();
}

} // namespace importacao

QString mensagemCompetenciaDivergente(const QString& competencia, const QString& doArquivo)
{
    return QStringLiteral("Competências divergentes, a competência aberta atualmente é ") + importacao::extenso(competencia)
           + QStringLiteral(" e a competência do arquivo é ") + importacao::extenso(doArquivo)
           + QStringLiteral(".Não foi possível iniciar a importação.");
}

QString perguntaExclusao(const QString& competencia)
{
    return QStringLiteral("Os eventos exibidos na tela serão excluídos da folha Normal de ")
           + importacao::extenso(competencia)
           + QStringLiteral(" antes da importação caso estejam em folha, deseja continuar ?");
}

QString competenciaTrabalho(db::Transaction& tx)
{
    return importacao::texto(
        db::scalar(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA WHERE TIPOFOLHA = 'N'")));
}

LeituraMovimento lerMovimento(db::Transaction& tx, LayoutMovimento layout, textfile::Reader& arquivo,
                              const QString& competencia, const std::function<bool(qint64)>& progresso)
{
    LeituraMovimento r;
    for (textfile::Line l; arquivo.next(l);) {
        LinhaMovimento m = lerLinhaMovimento(layout, l.text, l.number);
        switch (m.tipo) {
        case LinhaMovimento::Tipo::Cabecalho:
            if (m.competencia != competencia) {
                r.competenciaDivergente = true;
                r.competenciaArquivo = m.competencia;
                return r;
            }
            break;
        case LinhaMovimento::Tipo::Parcela:
            r.parcelas.push_back(std::move(m.parcela));
            break;
        case LinhaMovimento::Tipo::Erro:
            r.erros.add(l.number, m.erro);
            break;
        case LinhaMovimento::Tipo::Ignorada:
            break;
        }
        if (progresso && !progresso(l.number))
            throw data::Abort();
    }
    if (!r.erros.isEmpty())
        return r;
    db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME, CPROV, OPERACAO, TIPO, VALOR_FIXO, FIXO FROM PROVENTOS "
                                   "WHERE CODIGO = :C"));
    r.eventos = validarEventos(layout, r.parcelas, [&q](std::int64_t codigo) -> std::optional<EventoCadastro> {
        q.bind(QStringLiteral("C"), codigo);
        q.execute();
        if (!q.next())
            return std::nullopt;
        EventoCadastro e;
        e.codigo = q.value(0).toInt();
        e.nome = importacao::texto(q.value(1));
        e.cprov = importacao::texto(q.value(2));
        e.operacao = importacao::texto(q.value(3));
        e.tipo = importacao::texto(q.value(4));
        e.valorFixo = importacao::texto(q.value(5));
        e.fixo = importacao::texto(q.value(6));
        q.close();
        return e;
    });
    return r;
}

ResultadoGravacao gravarMovimento(const FuncaoGeral::DbCtx& c, LayoutMovimento layout, const QString& competencia,
                                  std::vector<ParcelaConsignada>& parcelas, const std::vector<EventoArquivo>& eventos,
                                  const OpcoesImportacao& opcoes, data::MessageSink& mensagens)
{
    using namespace importacao;
    db::Transaction& tx = c.tx;
    const QString ano = competencia.left(4);
    const QString mes = competencia.mid(4, 2);
    ResultadoGravacao r;
    try {
        const QString lista = listaEventos(eventos);
        {
            db::Query d(tx, QStringLiteral("DELETE FROM RETORNO_MARGEM WHERE COMPETENCIA = :COMP AND PROVENTO IN (")
                                + lista + u')');
            d.bind(QStringLiteral("COMP"), competencia);
            ligarEventos(d, eventos);
            d.executeUpdate();
        }
        if (opcoes.gravarFolha) {
            for (const char* tabela : {"FOLHA", "CONSIG_REG"}) {
                db::Query d(tx, QStringLiteral("DELETE FROM %1 WHERE ANO_REF = :A AND MES_REF = :M AND TIPOFOLHA = 'N' "
                                               "AND CD_PROVENTO IN (")
                                    .arg(QLatin1String(tabela))
                                + lista + u')');
                d.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
                ligarEventos(d, eventos);
                d.executeUpdate();
            }
        }

        const QHash<QString, std::vector<Vinculo>> vinculos = lerVinculos(tx);
        QSet<QString> naFolha;
        {
            db::Query q(tx, QStringLiteral("SELECT DISTINCT MATRICULA FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M "
                                           "AND TIPOFOLHA = 'N'"));
            q.bind(QStringLiteral("A"), ano).bind(QStringLiteral("M"), mes);
            q.execute();
            while (q.next())
                naFolha.insert(texto(q.value(0)));
        }
        QHash<std::int64_t, const EventoCadastro*> cadastro;
        for (const EventoArquivo& e : eventos)
            cadastro.insert(e.codigo, &e.cadastro);

        calculation::PayRowStore folha(tx);
        db::Query retorno(tx, QStringLiteral(
            "INSERT INTO RETORNO_MARGEM (CPF, LINHA, STATUS, COMPETENCIA, VALOR, MATRICULA, VALOR_TOTAL_PAGAR, "
            "PARCELAATUAL, PARCELATOTAL, IDENTIFICADOR, PROVENTO, MOTIVO, NOME, ORGAO, CD_FUNCIONA, "
            "PRIMEIRO_DESCONTO_FOLHA, DATA_VENC_PRIMEIRA_PARCELA, DATA_AVERBACAO) VALUES (:CPF, :LINHA, :STATUS, "
            ":COMP, :VALOR, :MAT, :TOTAL, :PARC, :PARCS, :IDENT, :PROV, :MOTIVO, :NOME, :ORGAO, :FUNC, :PRIM, :VENC, "
            ":AVERB)"));
        db::Query consigReg(tx, QStringLiteral(
            "INSERT INTO CONSIG_REG (NOME, CPF, MATRICULA, CODIGOCONTRATO, QTDE_PARC, NO_PARC, VALOR, ANO_REF, MES_REF, "
            "CD_PROVENTO, EMPCONSIG, MOTIVO, TIPOFOLHA) VALUES (:NOME, :CPF, :MAT, :CONTRATO, :QTDE, :NO, :VALOR, :A, "
            ":M, :PROV, :EMP, :MOTIVO, 'N')"));

        const auto gravarRetorno = [&](const ParcelaConsignada& p, const Vinculo& v, bool importada) {
            retorno.bind(QStringLiteral("CPF"), textoOuNulo(p.cpf))
                .bind(QStringLiteral("LINHA"), textoOuNulo(p.produto))
                .bind(QStringLiteral("STATUS"), importada ? QStringLiteral("S") : QStringLiteral("N"))
                .bind(QStringLiteral("COMP"), competencia)
                .bind(QStringLiteral("VALOR"), p.valorDescto)
                .bind(QStringLiteral("MAT"), p.matricula)
                .bind(QStringLiteral("TOTAL"), p.valorTotal)
                .bind(QStringLiteral("PARC"), textoOuNulo(p.nrParcela))
                .bind(QStringLiteral("PARCS"), textoOuNulo(p.parcelas))
                .bind(QStringLiteral("IDENT"), textoOuNulo(p.contrato))
                .bind(QStringLiteral("PROV"), p.cdProvento)
                .bind(QStringLiteral("MOTIVO"), importada ? QStringLiteral("H0IMPORTADO")
                                                          : QStringLiteral("H8SERVIDOR NAO ENCONTRADO"))
                .bind(QStringLiteral("NOME"), textoOuNulo(p.nome))
                .bind(QStringLiteral("ORGAO"), v.estrutura.orgao)
                .bind(QStringLiteral("FUNC"), v.cdFunciona)
                .bind(QStringLiteral("PRIM"), textoOuNulo(p.primeiroDescontoFolha))
                .bind(QStringLiteral("VENC"), textoOuNulo(p.dataVencPrimeiraParcela))
                .bind(QStringLiteral("AVERB"), textoOuNulo(p.dataAverbacao));
            retorno.executeUpdate();
        };

        const auto recalcular = [&](const std::vector<const Vinculo*>& lote) {
            std::vector<calculation::VinculoLote> l;
            for (const Vinculo* v : lote) {
                calculation::VinculoLote x;
                x.matricula = v->matricula;
                x.cdFunciona = v->cdFunciona;
                x.nivsal = v->nivsal;
                x.cdCargo = v->estrutura.cargo;
                x.tipoDecimo = calculation::tdNone;
                l.push_back(std::move(x));
            }
            const calculation::CalculoLote calc{tx, ano, mes, QChar(u'N'), std::nullopt, opcoes.usuario, opcoes.hoje,
                                                mensagens};
            calculation::calcularVinculosLote(calc, l);
        };

        std::vector<const Vinculo*> aRecalcular;
        QSet<QString> jaMarcados;
        const int total = int(parcelas.size());
        for (int i = 0; i < total; ++i) {
            if (opcoes.progresso && !opcoes.progresso(i + 1, total))
                throw data::Abort();
            ParcelaConsignada& p = parcelas[std::size_t(i)];
            const Vinculo* v = acharVinculo(vinculos, p, layout);
            if (v && naFolha.contains(p.matricula)) {
                const EventoCadastro* e = cadastro.value(p.eventoChecado);
                if (opcoes.gravarFolha) {
                    const calculation::PayrollKey chave{p.matricula, ano, mes, QChar(u'N')};
                    calculation::PayRow row = calculation::newPayRow(chave, QChar(calculation::kDecimoNenhum),
                                                                     v->estrutura, p.cdProvento, QStringLiteral("PD"),
                                                                     opcoes.usuario, opcoes.hoje);
                    row.tipoCalculo = u'0';
                    row.quantidade = sys::Currency::fromUnits(1);
                    row.baseCalculo = p.valorDescto;
                    row.tipoProv = e && e->tipo == QLatin1String("+") ? QChar(calculation::kProvento)
                                                                        : QChar(calculation::kDesconto);
                    row.vlTotalDsp = p.valorDescto;
                    row.operacao = QChar(calculation::kOperacaoValor);
                    row.fixo = e && !e->fixo.isEmpty() ? e->fixo.at(0) : QChar(calculation::kNaoFixo);
                    row.ref = p.ref();
                    row.depIr = 0;
                    folha.add(row);
                }
                p.situacao = kSituacaoImportada;
                p.motivo = kMsgImportado;
                gravarRetorno(p, *v, true);
                ++r.importadas;
                if (opcoes.gravarFolha && e && e->operacao == QLatin1String("P")) {
                    if (opcoes.recalculo == RecalculoPercentual::PorParcela) {
                        recalcular({v});
                        ++r.recalculados;
                    } else if (!jaMarcados.contains(v->matricula)) {
                        jaMarcados.insert(v->matricula);
                        aRecalcular.push_back(v);
                    }
                }
            } else {
                p.situacao = kSituacaoRejeitada;
                if (!v) {
                    p.motivo = kMsgSemCadastro;
                    ++r.semCadastro;
                } else {
                    p.motivo = kMsgForaDeFolha;
                    gravarRetorno(p, *v, false);
                    ++r.foraDeFolha;
                }
            }
            if (layout == LayoutMovimento::BancoPara && opcoes.gravarFolha) {
                consigReg.bind(QStringLiteral("NOME"), kEmpConsigBanPara)
                    .bind(QStringLiteral("CPF"), textoOuNulo(p.cpf))
                    .bind(QStringLiteral("MAT"), p.matricula)
                    .bind(QStringLiteral("CONTRATO"), textoOuNulo(p.contrato))
                    .bind(QStringLiteral("QTDE"), inteiroOuNulo(p.parcelas))
                    .bind(QStringLiteral("NO"), inteiroOuNulo(p.nrParcela))
                    .bind(QStringLiteral("VALOR"), p.valorDescto)
                    .bind(QStringLiteral("A"), ano)
                    .bind(QStringLiteral("M"), mes)
                    .bind(QStringLiteral("PROV"), p.cdProvento)
                    .bind(QStringLiteral("EMP"), kEmpConsigBanPara)
                    .bind(QStringLiteral("MOTIVO"), QString(p.situacao));
                consigReg.executeUpdate();
            }
            if (opcoes.aposParcela)
                opcoes.aposParcela(i + 1);
        }
        if (!aRecalcular.empty()) {
            recalcular(aRecalcular);
            r.recalculados = int(aRecalcular.size());
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        for (ParcelaConsignada& p : parcelas) {
            p.situacao = kSituacaoLida;
            p.motivo.clear();
        }
        throw;
    }
    return r;
}

namespace {

ResultadoImportacao importarMovimentoDoArquivo(const FuncaoGeral::DbCtx& c, LayoutMovimento layout, const QString& caminho,
                                      const OpcoesImportacao& opcoes, const PassosImportacao& passos,
                                      data::MessageSink& mensagens)
{
    ResultadoImportacao r;
    const auto aviso = [&mensagens](const QString& texto) {
        mensagens.show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    };
    if (caminho.trimmed().isEmpty()) {
        aviso(kMsgInformeArquivo);
        return r;
    }
    // A name that leads nowhere is missing; anything else is opened once and said for what it is.
    if (!QFileInfo::exists(caminho)) {
        aviso(kMsgArquivoInexistente);
        return r;
    }
    if (layout == LayoutMovimento::Nenhum) {
        aviso(kMsgEscolhaLayout);
        return r;
    }
    r.competencia = competenciaTrabalho(c.tx);
    std::optional<textfile::Reader> aberto;
    qint64 linhas = 0;
    try {
        aberto.emplace(caminho, kMaxBytesMovimentoConsig);
        linhas = aberto->countLines();
    } catch (const textfile::Error& e) {
        aviso(e.message());
        return r;
    }
    textfile::Reader& arquivo = *aberto;
    r.leitura = lerMovimento(c.tx, layout, arquivo, r.competencia, [&](qint64 n) {
        if (passos.progressoLeitura)
            passos.progressoLeitura(n, linhas);
        return true;
    });
    if (r.leitura.competenciaDivergente) {
        aviso(mensagemCompetenciaDivergente(r.competencia, r.leitura.competenciaArquivo));
        return r;
    }
    if (!r.leitura.erros.isEmpty()) {
        aviso(QStringLiteral("O arquivo não pode ser importado:\r") + r.leitura.erros.text());
        return r;
    }
    if (temInconsistencias(r.leitura.parcelas, r.leitura.eventos)) {
        aviso(kMsgInconsistencias);
        r.fim = ResultadoImportacao::Fim::Inconsistente;
        return r;
    }
    if (r.leitura.parcelas.empty()) {
        aviso(kMsgSemParcelas);
        return r;
    }
    if (r.competencia.isEmpty()) {
        aviso(kMsgSemFolhaNormal);
        return r;
    }
    if (FuncaoGeral::VerificaFolhaFechada(c, r.competencia, QStringLiteral("N"))) {
        aviso(kMsgFolhaFechada);
        return r;
    }
    if (passos.perguntar && !passos.perguntar(perguntaExclusao(r.competencia))) {
        mensagens.show(data::kAttentionTitle, kMsgCancelada, data::MessageSink::Icon::Information);
        r.fim = ResultadoImportacao::Fim::Cancelado;
        return r;
    }
    try {
        r.gravacao = gravarMovimento(c, layout, r.competencia, r.leitura.parcelas, r.leitura.eventos, opcoes, mensagens);
    } catch (const data::Abort&) {
        mensagens.show(data::kAttentionTitle, kMsgCancelada, data::MessageSink::Icon::Information);
        r.fim = ResultadoImportacao::Fim::Cancelado;
        return r;
    }
    r.fim = ResultadoImportacao::Fim::Importado;
    return r;
}

} // namespace

ResultadoImportacao importarMovimento(const FuncaoGeral::DbCtx& c, LayoutMovimento layout, const QString& caminho,
                                      const OpcoesImportacao& opcoes, const PassosImportacao& passos,
                                      data::MessageSink& mensagens)
{
    // What was written is rolled back on the way out.
    return sys::refusingOnOutOfMemory(
        caminho, [&] { return importarMovimentoDoArquivo(c, layout, caminho, opcoes, passos, mensagens); },
        [&](const QString& m) {
            mensagens.show(data::kAttentionTitle, m, data::MessageSink::Icon::Warning);
            ResultadoImportacao r;
            r.fim = ResultadoImportacao::Fim::Parado;
            return r;
        });
}

void ordenarParaRelatorio(std::vector<ParcelaConsignada>& parcelas)
{
    std::stable_sort(parcelas.begin(), parcelas.end(), [](const ParcelaConsignada& a, const ParcelaConsignada& b) {
        if (a.cdProvento != b.cdProvento)
            return a.cdProvento < b.cdProvento;
        if (a.situacao != b.situacao)
            return a.situacao < b.situacao;
        if (const int c = data::compararNomeComoBanco(a.nome, b.nome))
            return c < 0;
        return a.matricula < b.matricula;
    });
}

} // namespace loans
