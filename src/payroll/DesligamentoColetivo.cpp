#include "payroll/DesligamentoColetivo.h"

#include "payroll/ManutencaoMassa.h"

#include "data/AppErrors.h"
#include "data/DbErrorMessages.h"
#include "data/FuncaoGeralLookups.h"
#include "data/PayRowStore.h"

#include <QHash>

#include <optional>

namespace payroll {

namespace {

QString textoDeslig(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

db::Value dataOuNula(const QDate& d) { return d.isValid() ? db::Value(d) : db::Value(); }
db::Value textoOuNulo(const QString& t) { return t.trimmed().isEmpty() ? db::Value() : db::Value(t.trimmed()); }

QString campoVazio(const QString& rotulo)
{
    return QStringLiteral("Impossível prosseguir!\nO campo %1 está vazio!").arg(rotulo);
}

} // namespace

const QStringList& tiposDesligamento()
{
    static const QStringList l = {QString(),
                                  QStringLiteral("A - Aposentadoria"),
                                  QStringLiteral("O - Morte"),
                                  QStringLiteral("D - Demissão"),
                                  QStringLiteral("E - Exoneração"),
                                  QStringLiteral("I -  Dispensa"),
                                  QStringLiteral("F - Fim do Contrato"),
                                  QStringLiteral("X - Extinção do Cargo"),
                                  QStringLiteral("M - Fim do Mandato Eletivo"),
                                  QStringLiteral("P - Perda do Cargo Eletivo"),
                                  QStringLiteral("T - Extinção do Mandato"),
                                  QStringLiteral("R - Renúncia do Mandato"),
                                  QStringLiteral("C - Cassação"),
                                  QStringLiteral("B - Perda de Benefício"),
                                  QStringLiteral("V - Rescisão ou Conclusão de Convênio"),
                                  QStringLiteral("S - Cargo PolíticoAdministrativo")};
    return l;
}

const QStringList& tiposExpediente()
{
    static const QStringList l = {QStringLiteral("A-Ato"), QStringLiteral("D-Decreto"), QStringLiteral("P-Portaria"),
                                  QStringLiteral("C-Contrato")};
    return l;
}

QString verificarDadosDesligamento(const DadosDesligamento& d, bool ce, bool numeroAutomatico)
{
    if (!d.dataDeslig.isValid())
        return campoVazio(QStringLiteral("Data de Desligamento"));
    if (d.codDeslig.trimmed().isEmpty())
        return campoVazio(QStringLiteral("Cód. Desligamento"));
    if (!ce)
        return {};
    if (!numeroAutomatico && d.numExped.trimmed().isEmpty())
        return campoVazio(QStringLiteral("Núm. Exped. Desligamento"));
    if (d.tipoDeslig.trimmed().isEmpty())
        return campoVazio(QStringLiteral("Tipo de Desligamento"));
    if (d.tipoExped.trimmed().isEmpty())
        return campoVazio(QStringLiteral("Tipo de Expediente de Desligamento"));
    if (!d.dataExped.isValid())
        return campoVazio(QStringLiteral("Data do Expediente de Desligamento"));
    if (!d.dataPubli.isValid())
        return campoVazio(QStringLiteral("Data da Publicação do Desligamento"));
    return {};
}

QString competenciaFolhaMaisRecente(db::Transaction& tx)
{
    const auto [ano, mes] = competenciaMaisRecente(tx);
    return ano + mes;
}

std::vector<LinhaDesligamento> pesquisarDesligamento(db::Transaction& tx, const FiltroDesligamento& filtro)
{
    const QString tipo = filtro.tipoFolha.trimmed();
    if (tipo.isEmpty())
        throw data::FiltroBaseErro(kMsgSelecioneTipoFolha);
    const data::FiltroBaseEscolhas& e = filtro.escolhas;
    const QString invalido = data::validarEscolhas(e);
    if (!invalido.isEmpty())
        throw data::FiltroBaseErro(invalido);
    const auto codigoExtra = [](const QString& t, const char* nome) {
        const db::Value v = FuncaoGeral::ParamInteiro(t);
        if (!t.trimmed().isEmpty() && v.isNull())
            throw data::FiltroBaseErro(QStringLiteral("O código de %1 \"%2\" é inválido: informe somente números.")
                                           .arg(QString::fromUtf8(nome), t.trimmed()));
        return v;
    };

    // Basic codes and bond types over the pay rows; the advanced lists over the bond.
    data::FiltroBaseEscolhas basico = e;
    basico.avancado = false;
    basico.ano.clear();
    basico.mes.clear();
    basico.tipoFolha.clear();
    basico.funcionario.clear();
    basico.unidOrc.clear();
    if (e.avancado) {
        basico.matricula.clear();
        basico.orgao.clear();
        basico.lotacao.clear();
        basico.cargo.clear();
        basico.depto.clear();
        basico.setor.clear();
        basico.fonte.clear();
    }
    data::CondicaoFiltro c = data::filtroBase(basico, data::FiltroSobre::Folha, false);
    db::Value comissao, evento, nivel;
    if (e.avancado) {
        data::FiltroBaseEscolhas listas = e;
        listas.filtrarVinculos = false;
        listas.vinculos.clear();
        listas.ano.clear();
        listas.mes.clear();
        listas.tipoFolha.clear();
        c.append(data::filtroBase(listas, data::FiltroSobre::Vinculo, false));
    } else {
        comissao = codigoExtra(filtro.cargoComissionado, "cargo comissionado");
        evento = codigoExtra(filtro.evento, "evento");
        nivel = codigoExtra(filtro.nivelSalarial, "nível salarial");
    }

    const QString comp = competenciaFolhaMaisRecente(tx);
    if (comp.isEmpty())
        return {};
    QString sql = QStringLiteral(
        "SELECT VF.MATRICULA, FUNC.NOME, S.NOME, O.NOME FROM FOLHA F "
        "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
        "JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
        "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
        "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA");
    if (filtro.ce)
        sql += QStringLiteral(" JOIN FUNCIONARIO_TCMCE FTCM ON FTCM.MATRICULA = F.MATRICULA");
    sql += QStringLiteral(" WHERE F.ANO_REF = :DC_ANO AND F.MES_REF = :DC_MES AND F.TIPOFOLHA = :DC_TIPO "
                          "AND VF.ATIVO = 'S' AND VF.PROCESSA = 'S'");
    sql += c.sql;
    if (!comissao.isNull())
        sql += QStringLiteral(" AND F.CD_FUNCAO = :DC_FUNCAO");
    if (!evento.isNull())
        sql += QStringLiteral(" AND F.CD_PROVENTO = :DC_EVENTO");
    if (!nivel.isNull())
        sql += QStringLiteral(" AND F.CD_CARGO = (SELECT NS.CD_CARGO FROM NIVEL_SALARIO NS WHERE NS.CODIGO = :DC_NIVEL)");
    if (filtro.ce)
        sql += QStringLiteral(
            " AND COALESCE(TRIM(FTCM.NUM_EXPED_DESLIG), '') = '' AND COALESCE(TRIM(FTCM.TIPO_DESLIG), '') = '' "
            "AND COALESCE(TRIM(FTCM.TIPO_EXPED_DESLIG), '') = '' AND FTCM.DATA_EXPED_DESLIG IS NULL "
            "AND FTCM.DATA_PUBLI_DESLIG IS NULL");
    sql += QStringLiteral(" GROUP BY VF.MATRICULA, FUNC.NOME, S.NOME, O.NOME ORDER BY FUNC.NOME");

    db::Query q(tx, sql);
    q.bind(QStringLiteral("DC_ANO"), comp.left(4)).bind(QStringLiteral("DC_MES"), comp.mid(4, 2))
        .bind(QStringLiteral("DC_TIPO"), tipo.left(1));
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    if (!comissao.isNull())
        q.bind(QStringLiteral("DC_FUNCAO"), comissao);
    if (!evento.isNull())
        q.bind(QStringLiteral("DC_EVENTO"), evento);
    if (!nivel.isNull())
        q.bind(QStringLiteral("DC_NIVEL"), nivel);
    q.execute();
    std::vector<LinhaDesligamento> r;
    while (q.next())
        r.push_back({textoDeslig(q.value(0)), textoDeslig(q.value(1)), textoDeslig(q.value(2)), textoDeslig(q.value(3))});
    return r;
}

void acumularDesligamento(std::vector<LinhaDesligamento>& lista, const std::vector<LinhaDesligamento>& novas)
{
    QHash<QString, std::size_t> posicao;
    for (std::size_t i = 0; i < lista.size(); ++i)
        posicao.insert(lista[i].matricula.toUpper(), i);
    for (const LinhaDesligamento& l : novas) {
        const QString chave = l.matricula.toUpper();
        const auto it = posicao.constFind(chave);
        if (it != posicao.constEnd()) {
            lista[*it] = l;
        } else {
            posicao.insert(chave, lista.size());
            lista.push_back(l);
        }
    }
}

ResultadoDesligamento executarDesligamento(db::Transaction& tx, const DadosDesligamento& dados,
                                           const OpcoesDesligamento& opcoes, const std::vector<QString>& matriculas,
                                           const ProgressoDesligamento& progresso)
{
    if (matriculas.empty())
        throw data::FiltroBaseErro(kMsgSemFuncionariosDeslig);
    const QString incompleto = verificarDadosDesligamento(dados, opcoes.ce, opcoes.numeroAutomatico);
    if (!incompleto.isEmpty())
        throw data::FiltroBaseErro(incompleto);
    const QString tipo = opcoes.tipoFolha.trimmed().left(1);
    if (opcoes.excluirEventos && tipo.isEmpty())
        throw data::FiltroBaseErro(kMsgSelecioneTipoFolha);

    tx.commitRetaining();
    ResultadoDesligamento r;
    const int total = int(matriculas.size());
    try {
        const QString comp = competenciaFolhaMaisRecente(tx);
        // The court records read once: the act number of each bond's first record.
        QHash<QString, QString> numeros;
        if (opcoes.ce) {
            db::Query q(tx, QStringLiteral("SELECT MATRICULA, NUM_EXPED FROM FUNCIONARIO_TCMCE ORDER BY CODIGO"));
            q.execute();
            while (q.next()) {
                const QString m = textoDeslig(q.value(0));
                if (!numeros.contains(m))
                    numeros.insert(m, textoDeslig(q.value(1)));
            }
        }
        calculation::PayRowStore folha(tx);
        db::Query vinculo(tx, QStringLiteral(
            "UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D, COD_DESLIG = :C, MOTIV_AFAST = :MO, ATIVO = 'N', "
            "PROCESSA = 'N' WHERE MATRICULA = :M"));
        vinculo.bind(QStringLiteral("D"), dataOuNula(dados.dataDeslig))
            .bind(QStringLiteral("C"), textoOuNulo(dados.codDeslig))
            .bind(QStringLiteral("MO"), textoOuNulo(dados.motivo.toUpper()));
        std::optional<db::Query> tcm;
        if (opcoes.ce) {
            tcm.emplace(tx, QStringLiteral(
                "UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED_DESLIG = %1, DATA_EXPED_DESLIG = :DE, "
                "DATA_PUBLI_DESLIG = :DP, TIPO_DESLIG = :TD, TIPO_EXPED_DESLIG = :TE WHERE MATRICULA = :M")
                                .arg(opcoes.numeroAutomatico ? QStringLiteral("NUM_EXPED") : QStringLiteral(":N")));
            if (!opcoes.numeroAutomatico)
                tcm->bind(QStringLiteral("N"), textoOuNulo(dados.numExped));
            tcm->bind(QStringLiteral("DE"), dataOuNula(dados.dataExped))
                .bind(QStringLiteral("DP"), dataOuNula(dados.dataPubli))
                .bind(QStringLiteral("TD"), textoOuNulo(dados.tipoDeslig))
                .bind(QStringLiteral("TE"), textoOuNulo(dados.tipoExped));
        }
        for (int i = 0; i < total; ++i) {
            const QString& m = matriculas[std::size_t(i)];
            bool desligar = true;
            if (opcoes.ce) {
                const auto it = numeros.constFind(m);
                if (it == numeros.constEnd()) {
                    r.semRegistroTcm << m;
                    desligar = false;
                } else if (opcoes.numeroAutomatico && it->isEmpty()) {
                    r.semNumeroExpediente << m;
                    desligar = false;
                }
            }
            if (desligar) {
                std::int64_t alterados = 0;
                try {
                    if (opcoes.excluirEventos && comp.size() == 6)
                        folha.removeRows({m, comp.left(4), comp.mid(4, 2), tipo.at(0)});
                    alterados = vinculo.bind(QStringLiteral("M"), m).executeUpdate();
                    if (tcm)
                        tcm->bind(QStringLiteral("M"), m).executeUpdate();
                } catch (...) {
                    data::relancarComPrefixo(QStringLiteral("Erro no desligamento da matrícula %1:\r\r").arg(m), tx);
                }
                if (alterados != 1)
                    throw data::FiltroBaseErro(QStringLiteral("O vínculo da matrícula %1 não existe mais.").arg(m));
                ++r.desligados;
            }
            if (progresso && !progresso(i + 1, total))
                throw data::Abort();
        }
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return r;
}

QString mensagemDesligamento(const ResultadoDesligamento& r)
{
    QString m = kMsgDesligamentoConcluido;
    if (!r.semNumeroExpediente.isEmpty())
        m += QStringLiteral("\n\nNão foi possível efetuar o desligamento das matrículas abaixo, pois o Núm. Exped. em "
                            "seu cadastro está vazio:\n")
             + r.semNumeroExpediente.join(QStringLiteral(", "));
    if (!r.semRegistroTcm.isEmpty())
        m += QStringLiteral("\n\nNão foi possível efetuar o desligamento das matrículas abaixo, pois não possuem "
                            "cadastro do TCM:\n")
             + r.semRegistroTcm.join(QStringLiteral(", "));
    return m;
}

} // namespace payroll
