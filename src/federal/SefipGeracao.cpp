#include "federal/SefipGeracao.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/TabelasImpostos.h"
#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"
#include "platform/report/Format.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace federal {

namespace {

using sys::Currency;
using Params = std::vector<std::pair<QString, db::Value>>;

const QDate kOpcaoMinima(1988, 10, 5);
const Currency kUmCentavo = Currency::fromCents(1);

db::Query abrir(db::Transaction& tx, const QString& sql, const Params& params = {})
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

Params juntar(Params a, const Params& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool pisInvalido(const QString& pis)
{
    const QString t = pis.trimmed();
    return t.isEmpty() || t == QLatin1String("00000000000");
}

QString nomeSefip(const QString& nome)
{
    return FuncaoGeral::retira_numeros(udf_CollateBr(nome));
}

QString chaveData(const QDate& d)
{
    return (d.isValid() ? d : sefipDataZero()).toString(QStringLiteral("yyyyMMdd"));
}

// A worker of the list, as read once.
struct Vinculo
{
    QString matricula;
    std::int64_t pessoa = 0;
    QDate admissao;
    QDate desligamento;
    QString codDeslig;
    QString cargo;
    QString agenteNocivo;
    int categoria = 0;
    QString nome;
    QString pis;
    QString ctps;
    QString serie;
    QDate nascimento;
};

// The amounts of a bond from its pay rows.
struct Valores
{
    bool temLinha = false;
    Currency sem13, sobre13, retido, base13;
};

struct Afastamento
{
    QString codMov;
    QString codRet;
    QDate inicio;
    QDate fim;
    QString compFim;
};

struct OutroVinculo
{
    QString matricula;
    QDate desligamento;
};

class Geracao
{
public:
    Geracao(db::Transaction& tx, const ParametrosSefip& p) : m_tx(tx), m_p(p)
    {
        m_ano = p.ano.trimmed();
        m_mesForm = p.mesForm;
        m_mes = p.mes();
        m_comp13 = m_mes == QLatin1String("13");
        m_competencia = m_ano + m_mesForm;
        m_filtro = p.filtro;
        m_filtro.ano = m_ano;
        m_filtro.mes = m_mesForm;
    }

    ResultadoSefip executar(const ProgressoSefip& progresso);

private:
    void lerEntidade();
    void totaisEmpresa();
    std::vector<Vinculo> listaVinculos();
    void carregarApoio(const QSet<QString>& selecionados);
    void linhasDaFolha(const QSet<QString>& selecionados);
    void processar(const Vinculo& v);
    void movimentos(const Vinculo& v, const Currency& sem13, const QString& admissaoKey);
    void conferirInss(const Vinculo& v, const QString& ocorrencia, Currency sem13, Currency base13, Currency retido);
    void autonomos();
    void erro(const QString& matricula, const QString& nome, const QString& mensagem)
    {
        m_r.erros.push_back({matricula.left(7), nome.left(60), mensagem.left(250)});
        m_reg.setCritica(true);
    }
    void detalhe(const QString& pis, const QString& admissao, int categoria, const QString& tipo, const QString& linha)
    {
        m_detalhes.push_back({pis, admissao, FuncaoGeral::StrZero(categoria, 2), tipo, linha.left(360).toLatin1()});
    }

    db::Transaction& m_tx;
    const ParametrosSefip& m_p;
    FiltroSefip m_filtro;
    QString m_ano, m_mesForm, m_mes, m_competencia;
    bool m_comp13 = false;

    SefipRegistros m_reg;
    ResultadoSefip m_r;
    std::vector<DetalheSefip> m_detalhes;

    // The entity.
    QString m_tipo, m_inscricao, m_nome, m_contato, m_endereco, m_bairro, m_cep, m_telefone, m_email, m_pagGps,
        m_fpas, m_cnae, m_simples, m_cidade, m_uf;
    Currency m_rat;
    bool m_entPadrao = false;

    // Read once for the whole run.
    QHash<QString, Valores> m_valores;
    QHash<QString, Currency> m_dpAteMes;
    QHash<QString, Currency> m_dtPorMes;     // matricula + month
    QHash<QString, Currency> m_dsFinalAno;
    QHash<QString, std::vector<std::pair<QString, Currency>>> m_inAdiantamento;  // competence, sum
    QHash<std::int64_t, std::vector<OutroVinculo>> m_outros;
    QHash<QString, Afastamento> m_afastamentos;
    QHash<QString, QString> m_cbo;
    calculation::TabelasImpostos m_tabelas;
};

ResultadoSefip Geracao::executar(const ProgressoSefip& progresso)
{
    m_reg.setCritica(false);
    lerEntidade();
    totaisEmpresa();
    if (m_entPadrao && m_filtro.entidade) {
        m_r.avisoEntidade = QStringLiteral("A entidade principal não necessita ser informada.");
        m_filtro.entidade.reset();
    }

    m_reg.SetResponsavel(m_tipo, m_inscricao, m_nome, m_contato, m_endereco, m_bairro, m_cep, m_cidade, m_uf,
                         m_telefone, m_email);
    m_reg.SetFornecedor(QStringLiteral("1"), m_inscricao);
    m_reg.SetCompetencia(m_ano.toInt(), m_mes.toInt());
    m_reg.SetRecolhimento(m_p.modalidade, m_p.codRecolhimento, 1, 1, 1, m_p.dataFgts, m_p.dataInss);
    m_reg.SetEmpresa_SEFIP(m_tipo, m_inscricao, m_nome, m_endereco, m_bairro, m_cep, m_cidade, m_uf, m_telefone,
                           QStringLiteral("N"));
    m_reg.Set10Codigo(m_cnae, QStringLiteral("P"), m_p.centralizacao, m_simples, m_fpas, QStringLiteral("0000"), m_pagGps);
    m_reg.Set10Valor(m_rat, {}, m_r.totalSalarioFamilia, m_r.totalSalarioMaternidade, {}, {});

    textfile::Output saida;
    m_r.arquivo = QDir(m_p.pasta).filePath(QStringLiteral("SEFIP.RE"));
    textfile::Writer& w = saida.open(m_r.arquivo, {.lineLength = 360, .endLastLine = false});

    const QString h00 = m_reg.Header_Arquivo();
    if (m_reg.bha())
        erro(QStringLiteral("HA00001"), QStringLiteral("00 ") + m_nome, h00);
    else
        w.write(h00);
    const QString h10 = m_reg.Header_Empresa();
    if (m_reg.bhe())
        erro(QStringLiteral("HE00001"), QStringLiteral("10 ") + m_nome, h10);
    else
        w.write(h10);
    if (m_comp13 && m_r.totalSalarioMaternidade > Currency()) {
        const bool abater = db::scalar(m_tx, QStringLiteral("SELECT FIRST 1 ABATER_LM13 FROM PARAMS_SYSTEM"))
                                .toString() == QLatin1String("S");
        if (abater) {
            const QString r12 = m_reg.Registro12();
            if (r12.size() == 360)
                w.write(r12);
        }
    }

    const std::vector<Vinculo> vinculos = listaVinculos();
    m_r.totalFuncionarios = int(vinculos.size());
    QSet<QString> selecionados;
    selecionados.reserve(qsizetype(vinculos.size()));
    for (const Vinculo& v : vinculos)
        selecionados.insert(v.matricula);
    carregarApoio(selecionados);
    linhasDaFolha(selecionados);

    int posicao = 0;
    for (const Vinculo& v : vinculos) {
        processar(v);
        ++posicao;
        if (progresso && !progresso(posicao, m_r.totalFuncionarios)) {
            m_r.mensagem = QStringLiteral("Geração cancelada; nenhum arquivo foi gravado.");
            m_r.arquivo.clear();
            return m_r;
        }
    }
    if (m_p.autonomos)
        autonomos();

    ordenarDetalhes(m_detalhes);
    for (const DetalheSefip& d : m_detalhes)
        w.write(QString::fromLatin1(d.linha));
    w.write(SefipRegistros::Trailler_arquivo());
    saida.commit();

    std::stable_sort(m_r.erros.begin(), m_r.erros.end(), [](const ErroSefip& a, const ErroSefip& b) {
        if (a.nome != b.nome)
            return a.nome < b.nome;
        return a.matricula < b.matricula;
    });
    m_r.critica = m_reg.critica();
    if (m_r.totalFuncionarios < 1)
        m_r.mensagem = QStringLiteral("Não foram encontrados registros para o filtro informado");
    else if (m_r.critica)
        m_r.mensagem = QStringLiteral("Aguarde enquanto o sistema gera o arquivo erros e avisos.");
    else
        m_r.mensagem = QStringLiteral("Processo Finalizado com sucesso");
    return m_r;
}

void Geracao::lerEntidade()
{
    const QString sql = QStringLiteral(
        "SELECT E.TIPO_INSC, E.INSCRICAO, E.RAZAO_SOCIAL, E.GESTOR, E.ENDERECO, E.BAIRRO, E.CEP, E.TELEFONE, "
        "E.END_INTERNET, E.GPS, E.FPAS, E.RAT, E.ENT_PADRAO, E.CNAE, E.SIMPLES, M.NOME_MUNICIPIO, M.COD_UF "
        "FROM ENTIDADE E LEFT JOIN MUNICIPIO M ON M.COD_IBGE = E.COD_IBGE WHERE ");
    db::Query q = m_filtro.entidade
        ? abrir(m_tx, sql + QStringLiteral("E.CODIGO = :CODIGO"), {{QStringLiteral("CODIGO"), *m_filtro.entidade}})
        : abrir(m_tx, sql + QStringLiteral("E.ENT_PADRAO = 'S'"));
    if (!q.next())
        throw data::FiltroBaseErro(QStringLiteral("A entidade da declaração não foi encontrada."));
    m_tipo = q.value(0).toString().trimmed();
    m_inscricao = q.value(1).toString().trimmed();
    m_nome = FuncaoGeral::retira_numeros(q.value(2).toString());
    m_contato = q.value(3).toString();
    m_endereco = q.value(4).toString();
    m_bairro = q.value(5).toString();
    m_cep = q.value(6).toString();
    m_telefone = q.value(7).toString();
    m_email = q.value(8).toString();
    m_pagGps = q.value(9).toString().trimmed();
    m_fpas = q.value(10).toString().trimmed();
    m_rat = q.value(11).toCurrency();
    m_entPadrao = q.value(12).toString() == QLatin1String("S");
    m_cnae = q.value(13).toString().trimmed();
    m_simples = q.value(14).toString();
    if (m_simples.isEmpty())
        m_simples = QStringLiteral(" ");
    m_cidade = q.value(15).toString();
    m_uf = q.value(16).toString().trimmed();
}

void Geracao::totaisEmpresa()
{
    const bool excl = m_p.exclusao;
    const data::CondicaoFiltro f = filtroSefip(m_filtro, excl ? SefipSobre::Vinculo : SefipSobre::Folha, excl);
    const QString base = QStringLiteral(
        " FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
        "JOIN FUNCIONARIO FU ON FU.MATRICULA = F.CD_FUNCIONA "
        "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
        "WHERE V.REG_PREV = '1' AND COALESCE(TRIM(FU.PIS_PASEP), '') <> '' ");
    auto soma = [&](const char* cprov) {
        return db::scalar(m_tx,
                          QStringLiteral("SELECT SUM(F.VL_TOTAL_PRO)") + base
                              + QStringLiteral("AND F.MES_REF = :MES AND F.ANO_REF = :ANO AND P.CPROV = '")
                              + QLatin1String(cprov) + QLatin1Char('\'') + f.sql,
                          juntar({{QStringLiteral("MES"), m_mes}, {QStringLiteral("ANO"), m_ano}}, f.params))
            .toCurrency();
    };
    if (m_p.salarioFamilia && !m_comp13)
        m_r.totalSalarioFamilia = soma("SF");
    if (!m_p.salarioMaternidade)
        return;
    if (!m_comp13) {
        m_r.totalSalarioMaternidade = soma("LM");
        return;
    }
    // Competence 13: each bond's twelfth of its maternity pay of the year, at four places. The
    // year's maternity rows are summed per bond first (few bonds have any); only those bonds are
    // then checked against the final thirteenth's selection.
    const data::CondicaoFiltro fv = filtroSefip(m_filtro, SefipSobre::Vinculo, excl);
    db::Query q = abrir(
        m_tx,
        QStringLiteral("SELECT LM.TOTAL FROM (SELECT L.MATRICULA, SUM(L.VL_TOTAL_PRO) AS TOTAL FROM FOLHA L "
                       "JOIN PROVENTOS PL ON PL.CODIGO = L.CD_PROVENTO WHERE PL.CPROV = 'LM' AND L.ANO_REF = :ANO "
                       "AND L.MES_REF <= :MES GROUP BY L.MATRICULA) LM WHERE EXISTS (SELECT 1") + base
            + QStringLiteral("AND F.MATRICULA = LM.MATRICULA AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F' "
                             "AND F.MES_REF = :MES AND F.ANO_REF = :ANO")
            + fv.sql + QStringLiteral(")"),
        juntar({{QStringLiteral("MES"), m_mesForm}, {QStringLiteral("ANO"), m_ano}}, fv.params));
    Currency total;
    while (q.next())
        total += q.value(0).toCurrency() / 12;
    m_r.totalSalarioMaternidade = total;
}

std::vector<Vinculo> Geracao::listaVinculos()
{
    const bool excl = m_p.exclusao;
    const data::CondicaoFiltro f1 = filtroSefip(m_filtro, SefipSobre::Folha, excl);
    QString sql = QStringLiteral(
        "SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.DAT_ADMISS, VF.DATA_DESLIG, VF.COD_DESLIG, VF.CARGO, VF.AGENT_NOCIV, "
        "COALESCE(VF.CD_CATEGORIATRAB, V.CATEGORIA), P.NOME, P.PIS_PASEP, P.CTPS, P.SERIE_CTPS, P.DATANASC "
        "FROM VINCULOS_FUNCIONARIO VF JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
        "JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA "
        "WHERE V.INFSEFIP = 'S' AND V.REG_PREV = '1' "
        "AND EXISTS (SELECT 1 FROM LOTACAO L WHERE L.CODIGO = VF.LOTACAO) "
        "AND (EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA") + f1.sql + QLatin1Char(')');
    Params params = f1.params;
    if (!m_comp13) {
        const data::CondicaoFiltro f2 = filtroSefip(m_filtro, SefipSobre::Vinculo, excl);
        const QDate ini(m_ano.toInt(), m_mesForm.toInt(), 1);
        // Without the option a bond comes in through this branch only when it
        // has some leave row (the original inner join).
        sql += QStringLiteral(
                   " OR ((VF.DATA_DESLIG BETWEEN :DINI AND :DFIM "
                   "OR EXISTS (SELECT 1 FROM AFASTAMENTO A WHERE A.MATRICULA = VF.MATRICULA "
                   "AND :COMP BETWEEN A.ANO_INI || A.MES_INI AND A.ANO_FIM || A.MES_FIM))")
               + (m_p.informarDesligados
                      ? QString()
                      : QStringLiteral(" AND EXISTS (SELECT 1 FROM AFASTAMENTO A2 WHERE A2.MATRICULA = VF.MATRICULA)"))
               + f2.sql + QLatin1Char(')');
        params = juntar(params, f2.params);
        params.emplace_back(QStringLiteral("DINI"), ini);
        params.emplace_back(QStringLiteral("DFIM"), ini.isValid() ? ini.addMonths(1).addDays(-1) : QDate());
        params.emplace_back(QStringLiteral("COMP"), m_competencia);
    }
    sql += QStringLiteral(") ORDER BY P.PIS_PASEP, VF.ORD_SEFIP, VF.DAT_ADMISS, V.CATEGORIA, VF.MATRICULA");
    db::Query q = abrir(m_tx, sql, params);
    std::vector<Vinculo> lista;
    while (q.next()) {
        Vinculo v;
        v.matricula = q.value(0).toString();
        v.pessoa = q.value(1).toInt();
        v.admissao = q.value(2).toDate();
        v.desligamento = q.value(3).toDate();
        v.codDeslig = q.value(4).toString().trimmed();
        v.cargo = q.value(5).toString().trimmed();
        v.agenteNocivo = q.value(6).toString();
        v.categoria = int(q.value(7).toInt());
        v.nome = q.value(8).toString();
        v.pis = q.isNull(QStringLiteral("PIS_PASEP")) ? QString() : q.value(9).toString();
        if (!q.value(10).isNull() && !q.value(11).isNull()) {
            v.ctps = q.value(10).toString();
            v.serie = q.value(11).toString();
        }
        v.nascimento = q.value(12).toDate();
        lista.push_back(std::move(v));
    }
    return lista;
}

void Geracao::carregarApoio(const QSet<QString>& selecionados)
{
    const Params ano = {{QStringLiteral("ANO"), m_ano}};
    {
        db::Query q = abrir(m_tx, QStringLiteral("SELECT CODIGO, CBO FROM CARGOS"));
        while (q.next())
            m_cbo.insert(q.value(0).toString().trimmed(), q.value(1).toString());
    }
    {
        db::Query q = abrir(m_tx,
                            QStringLiteral("SELECT MATRICULA, COD_MOV_SEFIP, COD_RET_SEFIP, DATA_INICIAL, DATA_FINAL, "
                                           "ANO_FIM || MES_FIM FROM AFASTAMENTO "
                                           "WHERE :COMP BETWEEN ANO_INI || MES_INI AND ANO_FIM || MES_FIM "
                                           "ORDER BY MATRICULA, CODIGO"),
                            {{QStringLiteral("COMP"), m_competencia}});
        while (q.next()) {
            const QString m = q.value(0).toString();
            if (m_afastamentos.contains(m) || !selecionados.contains(m))
                continue;
            m_afastamentos.insert(m, {q.isNull(QStringLiteral("COD_MOV_SEFIP")) ? QString() : q.value(1).toString(),
                                      q.value(2).toString(), q.value(3).toDate(), q.value(4).toDate(),
                                      q.value(5).toString()});
        }
    }
    {
        const QString cond = m_comp13
            ? QStringLiteral("F.ANO_REF = :ANO AND F.TIPODECIMO = 'F' AND F.TIPOFOLHA = 'D'")
            : QStringLiteral("F.MES_REF = :MES AND F.ANO_REF = :ANO AND F.TIPOFOLHA <> 'D'");
        // Only a person's other bond matters to a worker: persons with a single bond are left out
        // before their pay rows are looked up.
        db::Query q = abrir(m_tx,
                            QStringLiteral("SELECT VF.CD_FUNCIONA, VF.MATRICULA, VF.DATA_DESLIG FROM VINCULOS_FUNCIONARIO VF "
                                           "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO WHERE V.DESC_PTR = 'S' "
                                           "AND EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO V2 WHERE V2.CD_FUNCIONA = "
                                           "VF.CD_FUNCIONA AND V2.MATRICULA <> VF.MATRICULA) "
                                           "AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.MATRICULA = VF.MATRICULA AND ")
                                + cond + QStringLiteral(") ORDER BY VF.CD_FUNCIONA, VF.MATRICULA"),
                            juntar(ano, {{QStringLiteral("MES"), m_mes}}));
        while (q.next())
            m_outros[q.value(0).toInt()].push_back({q.value(1).toString(), q.value(2).toDate()});
    }
    auto somas = [&](const QString& sql, const Params& params, QHash<QString, Currency>& destino) {
        db::Query q = abrir(m_tx, sql, params);
        while (q.next())
            destino.insert(q.value(0).toString(), q.value(1).toCurrency());
    };
    const QString deEvento = QStringLiteral(" FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE ");
    somas(QStringLiteral("SELECT F.MATRICULA || '|' || F.MES_REF, SUM(F.VL_TOTAL_DSP)") + deEvento
              + QStringLiteral("P.CPROV = 'DT' AND F.ANO_REF = :ANO GROUP BY F.MATRICULA, F.MES_REF"),
          ano, m_dtPorMes);
    if (!m_comp13) {
        somas(QStringLiteral("SELECT F.MATRICULA, SUM(F.VL_TOTAL_PRO)") + deEvento
                  + QStringLiteral("P.CPROV = 'DP' AND F.ANO_REF = :ANO AND F.MES_REF <= :MES GROUP BY F.MATRICULA"),
              juntar(ano, {{QStringLiteral("MES"), m_mes}}), m_dpAteMes);
        if (m_mes == QLatin1String("12") && !m_p.naoInformar13 && m_p.tipoFolha.isNull())
            somas(QStringLiteral("SELECT F.MATRICULA, SUM(F.VL_TOTAL_PRO)") + deEvento
                      + QStringLiteral("P.CPROV = 'DS' AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F' AND F.ANO_REF = :ANO "
                                       "GROUP BY F.MATRICULA"),
                  ano, m_dsFinalAno);
    } else {
        db::Query q = abrir(m_tx,
                            QStringLiteral("SELECT F.MATRICULA, F.ANO_REF || F.MES_REF, SUM(F.VL_TOTAL_DSP)") + deEvento
                                + QStringLiteral("P.CPROV = 'IN' AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'A' "
                                                 "AND F.ANO_REF <= :ANO GROUP BY F.MATRICULA, F.ANO_REF, F.MES_REF"),
                            ano);
        while (q.next())
            m_inAdiantamento[q.value(0).toString()].emplace_back(q.value(1).toString(), q.value(2).toCurrency());
    }
    calculation::CargaImpostos carga(m_tx);
    m_tabelas = carga.registros().tabelas;
}

void Geracao::linhasDaFolha(const QSet<QString>& selecionados)
{
    QString sql = QStringLiteral(
        "SELECT F.MATRICULA, F.TIPOPROV, F.TIPODECIMO, F.TIPOFOLHA, F.MES_REF, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, "
        "P.CPROV, P.INSS, P.ACUM_LIQUIDO FROM FOLHA F LEFT JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE ");
    Params params = {{QStringLiteral("ANO"), m_ano}};
    if (m_comp13) {
        sql += QStringLiteral("F.ANO_REF = :ANO AND F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F'");
    } else {
        sql += QStringLiteral("F.ANO_REF = :ANO AND F.MES_REF = :MES AND COALESCE(F.TIPODECIMO, '') <> 'F' "
                              "AND F.TIPOFOLHA NOT IN ('A', 'F', 'P')");
        params.emplace_back(QStringLiteral("MES"), m_mesForm);
        if (!m_p.tipoFolha.isNull()) {
            sql += QStringLiteral(" AND F.TIPOFOLHA = :TIPO");
            params.emplace_back(QStringLiteral("TIPO"), QString(m_p.tipoFolha));
        }
    }
    sql += QStringLiteral(" ORDER BY F.MATRICULA, F.CODIGO");
    db::Query q = abrir(m_tx, sql, params);
    const bool regra9Possivel = m_mes == QLatin1String("12") && !m_p.naoInformar13 && m_p.tipoFolha.isNull();
    while (q.next()) {
        const QString matricula = q.value(0).toString();
        if (!selecionados.contains(matricula))
            continue;
        Valores& v = m_valores[matricula];
        const bool primeira = !v.temLinha;
        v.temLinha = true;
        const QString tipoProv = q.value(1).toString();
        const QString tipoDecimo = q.value(2).toString();
        const QString tipoFolha = q.value(3).toString();
        const QString mesRef = q.value(4).toString();
        const bool proNulo = q.value(5).isNull();
        const Currency pro = q.value(5).toCurrency();
        const Currency dsp = q.value(6).toCurrency();
        const QString cprov = q.value(7).toString().trimmed();
        const bool inss = q.value(8).toString() == QLatin1String("S");
        const bool acumLiquido = q.value(9).toString() == QLatin1String("S");
        const bool decimo = cprov == QLatin1String("DS") || cprov == QLatin1String("DP");

        if (decimo) {
            if (proNulo || m_p.naoInformar13) {
                v.sobre13 = {};
            } else if (tipoDecimo != QLatin1String("F")) {
                v.sobre13 = std::max(pro, Currency());
            } else {
                const Currency dt = m_dtPorMes.value(matricula + QLatin1Char('|') + mesRef);
                v.sobre13 = std::max(pro - dt, Currency());
            }
            if (tipoDecimo == QLatin1String("F"))
                v.base13 += pro;
        } else if (tipoProv == QLatin1String("P") && inss && acumLiquido) {
            v.sem13 += pro;
        } else if (tipoProv == QLatin1String("D") && inss) {
            v.sem13 -= dsp;
        }
        if ((!m_comp13 && (cprov == QLatin1String("IN") || cprov == QLatin1String("ID")) && tipoFolha != QLatin1String("D"))
            || (m_comp13 && cprov == QLatin1String("IN")))
            v.retido += dsp;
        // The advance's INSS counts once per bond.
        if (m_comp13 && primeira) {
            const QString limite = m_ano + mesRef;
            for (const auto& [comp, soma] : m_inAdiantamento.value(matricula))
                if (comp < limite)
                    v.retido += soma;
        }
        if (regra9Possivel && v.sobre13.isZero())
            v.sobre13 += m_dsFinalAno.value(matricula);
    }
}

void Geracao::processar(const Vinculo& v)
{
    Valores valores;
    auto it = m_valores.constFind(v.matricula);
    if (it != m_valores.cend()) {
        valores = *it;
    } else {
        if (m_comp13)
            return;   // no pay row of the final thirteenth salary: passed over
        // The bond's one row without pay columns: only rule 9 acts on it.
        if (m_mes == QLatin1String("12") && !m_p.naoInformar13 && m_p.tipoFolha.isNull())
            valores.sobre13 = m_dsFinalAno.value(v.matricula);
    }
    const QString nome = nomeSefip(v.nome);
    if (pisInvalido(v.pis)) {
        erro(v.matricula, v.nome, QStringLiteral("Campo Pis/Pasep em Branco ou Inválido."));
        return;
    }
    auto cargo = m_cbo.constFind(v.cargo);
    if (v.cargo.isEmpty() || cargo == m_cbo.cend()) {
        erro(v.matricula, nome, QStringLiteral("Servidor sem cargo cadastrado; não foi possível obter o CBO."));
        return;
    }
    if (!v.admissao.isValid()) {
        erro(v.matricula, nome, QStringLiteral("Servidor sem data de admissão válida."));
        return;
    }
    const QString cbo = FuncaoGeral::PadleftChar(cargo->left(4), QLatin1Char('0'), 5);
    const QDate opcao = v.admissao < kOpcaoMinima ? kOpcaoMinima : v.admissao;

    const std::vector<OutroVinculo>* outros = nullptr;
    const OutroVinculo* primeiroOutro = nullptr;
    if (auto o = m_outros.constFind(v.pessoa); o != m_outros.cend()) {
        for (const OutroVinculo& ov : *o)
            if (ov.matricula != v.matricula) {
                outros = &*o;
                primeiroOutro = &ov;
                break;
            }
    }
    const QString ocorrencia = ocorrenciaSefip(v.agenteNocivo, outros != nullptr);

    Currency sem13 = valores.sem13;
    Currency sobre13 = valores.sobre13;
    Currency retido = valores.retido;
    Currency base13 = valores.base13;

    const Afastamento* afast = nullptr;
    if (auto a = m_afastamentos.constFind(v.matricula); a != m_afastamentos.cend())
        afast = &*a;
    if (!m_comp13 && afast && !afast->codMov.isNull() && afast->codMov != QLatin1String("Q1") && sem13.isZero())
        return;   // leave without pay

    m_reg.SetFuncionario(v.pis, v.categoria, nome, v.admissao, opcao, v.nascimento, v.matricula, v.ctps, v.serie, cbo);

    const bool desligadoNoMes = !m_comp13 && v.desligamento.isValid()
                                && v.desligamento.year() == m_ano.toInt() && v.desligamento.month() == m_mes.toInt();
    if (desligadoNoMes) {
        if (base13.isZero()) {
            const Currency dp = m_dpAteMes.value(v.matricula);
            if (dp > Currency())
                base13 = dp;
        }
        if (m_p.informarDesligados) {
            if (base13.isZero())
                base13 = kUmCentavo;
            if (sem13.isZero())
                sem13 = kUmCentavo;
        }
    }
    const QDate deslOutro = primeiroOutro && primeiroOutro->desligamento.isValid() ? primeiroOutro->desligamento
                                                                                   : sefipDataZero();
    if (std::llabs(deslOutro.daysTo(v.admissao)) < 15 && sem13 == kUmCentavo)
        sem13 = {};
    const QDate inicioAno(m_ano.toInt(), 1, 1);
    const QDate desl = v.desligamento.isValid() ? v.desligamento : sefipDataZero();
    const qint64 diasTrabalhados = inicioAno.isValid() ? std::llabs(inicioAno.daysTo(desl)) : 0;
    if (diasTrabalhados < 15 && sem13 == kUmCentavo)
        sem13 = {};

    m_reg.Set30Valor(QStringLiteral("  "), ocorrencia, sem13, sobre13, retido, {}, base13, {});
    const QString r30 = m_reg.Registro30();
    const QString admissaoKey = v.categoria == 13 ? QString() : chaveData(v.admissao);
    bool r30Falhou = false;
    if (m_reg.br30()) {
        erro(v.matricula, nome, r30);
        r30Falhou = true;
    } else if ((m_comp13 && !base13.isZero()) || (!m_comp13 && (sem13 > Currency() || base13 > Currency()))
               || (diasTrabalhados < 15 && sem13.isZero())) {
        if (!r30.isEmpty())
            detalhe(v.pis, admissaoKey, v.categoria, QStringLiteral("30"), r30);
    } else {
        erro(v.matricula, nome, QStringLiteral("Servidor com base de cálculo do INSS negativa ou zerada."));
    }

    if (!m_comp13 && !r30Falhou && (afast || desligadoNoMes)) {
        if (v.desligamento.isValid()) {
            const QString codigo = codigoMovimentacao(v.codDeslig);
            if (codigo == QLatin1String("I3")
                && (v.desligamento.month() != m_mesForm.toInt() || v.desligamento.year() != m_ano.toInt()))
                return;
            const bool iOuL = codigo.startsWith(QLatin1Char('I')) || codigo.startsWith(QLatin1Char('L'));
            const int c = v.categoria;
            const QString indicativo = !iOuL ? QString()
                                       : (c == 1 || (c >= 3 && c <= 7)) ? QStringLiteral("S")
                                                                        : QStringLiteral("N");
            m_reg.Set32Valor(codigo, v.desligamento.toString(QStringLiteral("ddMMyyyy")), indicativo);
            const QString r32 = m_reg.Registro32();
            if (m_reg.br32())
                erro(v.matricula, nome, r32);
            else if (!r32.isEmpty() && !sem13.isZero())
                detalhe(v.pis, admissaoKey, v.categoria, QStringLiteral("32"), r32);
        } else if (afast && m_competencia <= afast->compFim) {
            auto mov = [&](const QString& codigo, const QDate& data) {
                m_reg.Set32Valor(codigo, (data.isValid() ? data : sefipDataZero()).toString(QStringLiteral("ddMMyyyy")),
                                 QString());
                const QString r32 = m_reg.Registro32();
                if (m_reg.br32())
                    erro(v.matricula, nome, r32);
                else if (!r32.isEmpty() && !sem13.isZero())
                    detalhe(v.pis, admissaoKey, v.categoria, QStringLiteral("32"), r32);
            };
            mov(afast->codMov, afast->inicio);
            if (m_competencia == afast->compFim)
                mov(afast->codRet, afast->fim);
        }
    }
    conferirInss(v, ocorrencia, sem13, base13, retido);
}

void Geracao::conferirInss(const Vinculo& v, const QString& ocorrencia, Currency sem13, Currency base13, Currency retido)
{
    Currency valor;
    const QString mat = v.matricula;
    if (v.categoria == 13) {
        valor = (m_comp13 ? base13 : sem13) * 11 / 100;
    } else if (!m_comp13) {
        valor = calculation::FaixaInss(m_tabelas, m_mes, m_ano, mat, QLatin1Char('N'), sem13) * sem13 / 100
                + calculation::FaixaInss(m_tabelas, m_mes, m_ano, mat, QLatin1Char('N'), base13) * base13 / 100;
    } else {
        valor = calculation::FaixaInss(m_tabelas, QStringLiteral("13"), m_ano, mat, QLatin1Char('N'), base13) * base13 / 100;
    }
    // A table without a ceiling leaves the amount as computed.
    const Currency teto = calculation::TetoMaximoINSS(m_tabelas, m_ano, m_mes);
    if (teto > Currency() && teto < valor)
        valor = teto;
    if (ocorrencia != QLatin1String("  "))
        return;
    const QString msg = conferenciaInss(valor, retido);
    if (!msg.isEmpty())
        erro(v.matricula, nomeSefip(v.nome), msg);
}

void Geracao::autonomos()
{
    db::Query q = abrir(m_tx,
                        QStringLiteral("SELECT A.CODIGO, A.NOME, A.PIS, A.DATANASC, A.CTPS, A.SERIE_CTPS, L.CATEGORIA, "
                                       "L.CBO, L.AGENT_NOCIV, L.REMUNERACAO FROM AUTONOMOS A "
                                       "JOIN AUTONOMOS_LANCAMENTOS L ON L.CD_AUTONOMO = A.CODIGO "
                                       "WHERE L.ANO_REF = :ANO AND L.MES_REF = :MES ORDER BY A.CODIGO, L.CODIGO"),
                        {{QStringLiteral("ANO"), m_ano}, {QStringLiteral("MES"), m_mes}});
    while (q.next()) {
        const QString codigo = q.value(0).toString();
        const QString nome = nomeSefip(q.value(1).toString());
        const QString pis = q.value(2).toString();
        QString ctps, serie;
        if (!q.value(4).isNull() && !q.value(5).isNull()) {
            ctps = q.value(4).toString();
            serie = q.value(5).toString();
        }
        const QString cboLido = q.value(7).toString();
        const QString cbo = FuncaoGeral::PadleftChar(cboLido.left(4), QLatin1Char('0'), 5);
        if (cbo == QLatin1String("00000")) {
            erro(codigo, nome, QStringLiteral("CBO ") + cboLido + QStringLiteral(" do autônomo é inválido"));
            continue;
        }
        const int categoria = int(q.value(6).toInt());
        if (categoria == 0) {
            erro(codigo, nome, QStringLiteral("Categoria ") + FuncaoGeral::StrZero(categoria, 2)
                                   + QStringLiteral(" do autônomo é inválida"));
            continue;
        }
        Currency remuneracao = q.value(9).toCurrency();
        if (categoria == 15)
            remuneracao = remuneracao * 20 / 100;
        QString ocorrencia = q.value(8).toString();
        if (ocorrencia == QLatin1String("00"))
            ocorrencia.clear();
        m_reg.SetFuncionario(pis, categoria, nome, QDate(), kOpcaoMinima, q.value(3).toDate(),
                             FuncaoGeral::PadleftChar(codigo, QLatin1Char('0'), 6), ctps, serie, cbo);
        m_reg.Set30Valor(QStringLiteral("  "), ocorrencia, remuneracao, {}, {}, {}, {}, {});
        const QString r30 = m_reg.Registro30();
        if (m_reg.br30())
            erro(codigo, nome, r30);
        else if (!r30.isEmpty())
            detalhe(pis, chaveData(QDate()), categoria, QStringLiteral("30"), r30);
    }
}

} // namespace

QString ParametrosSefip::mes() const
{
    return tipoFolha == QLatin1Char('D') && parcelaFinal ? QStringLiteral("13") : mesForm;
}

QString conferenciaInss(Currency calculado, Currency retido)
{
    const QString a = report::formatNumber(calculado, QStringLiteral("###,###,###,##0.00"));
    const QString b = report::formatNumber(retido, QStringLiteral("###,###,###,##0.00"));
    if (a == b)
        return {};
    const QString mascara = QStringLiteral("###,###,##0.00");
    return QStringLiteral("Inss Retido diferente do valor Calculado :  Valor SEFIP => ")
           + FuncaoGeral::PadleftChar(report::formatNumber(calculado, mascara), QLatin1Char(' '), 10)
           + QStringLiteral(" Valor Retido => ")
           + FuncaoGeral::PadleftChar(report::formatNumber(retido, mascara), QLatin1Char(' '), 10);
}

QString codigoMovimentacao(const QString& codDeslig)
{
    static const QHash<QString, QString> tabela = {
        {QStringLiteral("10"), QStringLiteral("H")},  {QStringLiteral("11"), QStringLiteral("I1")},
        {QStringLiteral("12"), QStringLiteral("I3")}, {QStringLiteral("20"), QStringLiteral("J")},
        {QStringLiteral("21"), QStringLiteral("L")},  {QStringLiteral("30"), QStringLiteral("N1")},
        {QStringLiteral("31"), QStringLiteral("N1")}, {QStringLiteral("40"), QStringLiteral("M")},
        {QStringLiteral("50"), QStringLiteral("Y")},  {QStringLiteral("60"), QStringLiteral("S2")},
        {QStringLiteral("64"), QStringLiteral("S2")}, {QStringLiteral("62"), QStringLiteral("S3")},
        {QStringLiteral("63"), QStringLiteral("S3")}, {QStringLiteral("70"), QStringLiteral("U1")},
        {QStringLiteral("71"), QStringLiteral("U1")}, {QStringLiteral("72"), QStringLiteral("U1")},
        {QStringLiteral("75"), QStringLiteral("U1")}, {QStringLiteral("78"), QStringLiteral("U1")},
        {QStringLiteral("79"), QStringLiteral("U1")}, {QStringLiteral("80"), QStringLiteral("U1")},
        {QStringLiteral("73"), QStringLiteral("U3")}, {QStringLiteral("74"), QStringLiteral("U3")},
        {QStringLiteral("76"), QStringLiteral("U3")},
    };
    return tabela.value(codDeslig.trimmed());
}

QString ocorrenciaSefip(const QString& agenteNocivo, bool outrosVinculos)
{
    // An empty harmful-agent code counts as "00".
    const QString a = agenteNocivo.trimmed().isEmpty() ? QStringLiteral("00") : agenteNocivo.trimmed();
    if (!outrosVinculos)
        return a == QLatin1String("00") ? QStringLiteral("  ") : a;
    if (a == QLatin1String("00") || a == QLatin1String("01") || a == QLatin1String("05"))
        return QStringLiteral("05");
    if (a == QLatin1String("02") || a == QLatin1String("06"))
        return QStringLiteral("06");
    if (a == QLatin1String("03") || a == QLatin1String("07"))
        return QStringLiteral("07");
    if (a == QLatin1String("04") || a == QLatin1String("08"))
        return QStringLiteral("08");
    // Outside "00".."08": kept as given; record 30 criticises it.
    return a;
}

void ordenarDetalhes(std::vector<DetalheSefip>& detalhes)
{
    std::stable_sort(detalhes.begin(), detalhes.end(), [](const DetalheSefip& a, const DetalheSefip& b) {
        if (a.pis != b.pis)
            return a.pis < b.pis;
        if (a.admissao != b.admissao)
            return a.admissao < b.admissao;
        if (a.categoria != b.categoria)
            return a.categoria < b.categoria;
        return a.tipo < b.tipo;
    });
}

ResultadoSefip gerarSefip(db::Transaction& tx, const ParametrosSefip& p, const ProgressoSefip& progresso)
{
    Geracao g(tx, p);
    return g.executar(progresso);
}

} // namespace federal
