// The contribution amounts worked out from the pay rows (data::ContribuicoesFolha) equal the
// contribution views' rows: every column of FOLHA_CONTRIBUICOES and the 'OUTRAS' rows of
// VIEW_DADOS_GPS, for every payroll of one competence and of three, the rows handed over
// in an order the views do not use. One case a view's rule, each on the summaries' payroll.

#include "ResumosFixture.h"
#include "data/ContribuicoesFolha.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace {
namespace contribuicoes_folha_teste {

using sys::Currency;

struct Caso
{
    const char* nome;
    std::vector<const char*> comandos;
};

std::ostream& operator<<(std::ostream& o, const Caso& c) { return o << c.nome; }

const Caso kCasos[] = {
    {"AsPaid", {}},
    // The payroll's copy: INSS off for an event the register counts; an event out of the net
    // in the register brought in by the copy, its INSS left null (the register's).
    {"FlagsOfThePayrollsCopy",
     {"update PROVENTOS_HISTORICOS set INSS = 'N' where CD_PROVENTO = 26 and TIPOFOLHA = 'N'",
      "update PROVENTOS_HISTORICOS set ACUM_LIQUIDO = 'S', INSS = null where CD_PROVENTO = 28",
      "update PROVENTOS_HISTORICOS set AC_PMSS = null, ACUM_LIQUIDO = null where CD_PROVENTO = 22"}},
    // Bond 2's base-salary row coded after its other rows, which move to sector 12; bond 4
    // without a base-salary row (its least row stands).
    {"StandingRow",
     {"update FOLHA set CODIGO = CODIGO + 100000 where MATRICULA = '0000002' and CD_PROVENTO = 1",
      "update FOLHA set CD_SETOR = 12, VINCULO = 50 where MATRICULA = '0000002' and CD_PROVENTO <> 1",
      "delete from FOLHA where MATRICULA = '0000004' and CD_PROVENTO = 1"}},
    // Negative codes: bond 5's base-salary row still stands; bond 3 has no base-salary row and
    // its least row is negative, so the views lose its payroll.
    {"NegativeCodes",
     {"update FOLHA set CODIGO = -CODIGO where MATRICULA = '0000005'",
      "delete from FOLHA where MATRICULA = '0000003' and CD_PROVENTO = 1",
      "update FOLHA set CODIGO = -CODIGO where MATRICULA = '0000003'"}},
    // A row repeated (same event twice) and an event no longer registered.
    {"RepeatedRowAndUnregisteredEvent",
     {"insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
      "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
      "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) select DAT_GERAR, ANO_REF, "
      "MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, "
      "VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, "
      "CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO from FOLHA where MATRICULA in ('0000002', '0000007') and CD_PROVENTO in "
      "(26, 22)",
      "update FOLHA set CD_PROVENTO = 9999 where MATRICULA = '0000005' and CD_PROVENTO = 6"}},
    // A bond type that does not exist; the optional scheme with no option recorded.
    {"UnknownBondTypeAndNoOption",
     {"update FOLHA set VINCULO = 999 where MATRICULA = '0000006' and TIPOFOLHA = 'N'",
      "update VINCULOS_FUNCIONARIO set OPT_PM = null where MATRICULA = '0000004'"}},
    // A retired own-scheme bond cut at the ceiling: two rows of the validity in force (the least
    // code counts, its division does not end), one of an older and one of a later validity.
    {"RetiredOverTheCeiling",
     {"update VINCULOS_FUNCIONARIO set APOSENTADO = 'S' where MATRICULA in ('0000003', '0000004')",
      "delete from INSS_DESC_PREV",
      "insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
      "values (1, 0, 9999, 8, 20, 250.03, '2025', '01')",
      "insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
      "values (3, 0, 9999, 8, 20, 61.17, '2026', '02')",
      "insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
      "values (2, 0, 9999, 8, 20, 100.01, '2026', '02')",
      "insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
      "values (4, 0, 9999, 8, 20, 999.99, '2026', '04')"}},
    // A fixed own-scheme base; the 13th on the base the calculation recorded.
    {"FixedAndRecordedBases",
     {"update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 1234.56 where MATRICULA = '0000007'",
      "update FOLHA set CPROV = 'PM', BASE_PM = 777.77 where TIPOFOLHA = 'D' and MATRICULA = '0000007'",
      "update FOLHA set BASE_PM = 777.78 where TIPOFOLHA = 'D' and MATRICULA = '0000007' and CD_PROVENTO = 24"}},
    // The 13th advance deducted in the final 13th when the configuration says so.
    {"ThirteenthAdvanceDeducted", {"update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = 'S'"}},
    // Rates whose products need rounding; then a competence without its rates.
    {"RatesRounded",
     {"update ENTIDADE set RAT = 2.37, INSS_EMPRESA = 20.5",
      "update FAP_COMPETENCIA set FAP = 1.0573, PERC_PMSS = 11.115, PM_FUND_RESERVA = 2.3333, PERC_OUTRAS_INSS = 5.8125"}},
    {"NoRatesForTheCompetence", {"delete from FAP_COMPETENCIA"}},
    // The categories the fixture does not pay: sick aid, own-scheme maternity, the 13th's INSS,
    // the own scheme's 13th contribution with a recorded base.
    {"OtherCategories",
     {"update FOLHA set CPROV = 'XD' where MATRICULA = '0000003' and CD_PROVENTO = 23",
      "update FOLHA set CPROV = 'LP' where MATRICULA = '0000007' and CD_PROVENTO = 26",
      "update FOLHA set CPROV = 'ID' where MATRICULA = '0000006' and CD_PROVENTO = 6",
      "update FOLHA set CPROV = 'PS', BASE_PM = 100 where MATRICULA = '0000004' and CD_PROVENTO = 22"}},
};

class ContribuicoesFolhaTest : public resumos_fixture::ResumosTest, public ::testing::WithParamInterface<Caso>
{
protected:
    // Competence, payroll type, registration.
    using Chave = std::tuple<QString, QString, QString>;

    // The rows of a view's statement over the competences `de` to `ate`, each with its key (its
    // first three columns); their number.
    size_t lerVista(const QString& sql, const char* de, const char* ate,
                    const std::function<void(const Chave&, const db::Query&)>& f)
    {
        db::Query q(dm.VADIravid, sql + " AND ANO_REF || MES_REF BETWEEN :DE AND :ATE");
        q.bind("DE", de);
        q.bind("ATE", ate);
        q.execute();
        size_t linhas = 0;
        while (q.next()) {
            ++linhas;
            const Chave k{q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
            SCOPED_TRACE((std::get<0>(k) + ' ' + std::get<1>(k) + ' ' + std::get<2>(k)).toStdString());
            f(k, q);
        }
        return linhas;
    }

    struct Lida
    {
        data::SomasFolhaVinculo somas;
        data::FolhaContribuicoes* folha = nullptr;
    };

    // Every payroll of the competences `de` to `ate` worked out from their rows, against the views.
    void compararComAsVistas(const char* de, const char* ate)
    {
        SCOPED_TRACE(std::string(de) + "-" + ate);
        db::Transaction& tx = dm.VADIravid;
        data::ContribuicoesFolha regras(tx, de, ate);
        std::map<QString, data::VinculoContribuicao> vinculos;
        {
            db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, ") + data::VinculoContribuicao::kColunas
                                + QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF"));
            q.execute();
            while (q.next())
                vinculos[q.value(0).toString().trimmed()] = data::VinculoContribuicao::de(q, 1);
        }
        // Key: competence, payroll type, registration.
        std::map<Chave, Lida> lidas;
        {
            db::Query q(tx, "SELECT F.ANO_REF, F.MES_REF, F.TIPOFOLHA, F.MATRICULA, F.CODIGO, F.CD_PROVENTO, F.CPROV, "
                            "F.VL_TOTAL_PRO, F.VL_TOTAL_DSP, F.BASE_PM, F.VINCULO, F.TIPODECIMO FROM FOLHA F WHERE "
                            "F.ANO_REF || F.MES_REF BETWEEN :DE AND :ATE ORDER BY F.CD_SETOR DESC, F.CODIGO DESC");
            q.bind("DE", de);
            q.bind("ATE", ate);
            q.execute();
            while (q.next()) {
                data::FolhaContribuicoes& folha =
                    regras.folha(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
                const data::EventoContribuicao* e = folha.evento(q.value(5));
                if (!e)
                    continue;
                Lida& l = lidas[{q.value(0).toString() + q.value(1).toString(), q.value(2).toString().trimmed(),
                                 q.value(3).toString().trimmed()}];
                l.folha = &folha;
                const auto valor = [&](int i) { return q.value(i).isNull() ? Currency() : q.value(i).toCurrency(); };
                if (l.somas.somar(
                        *e, q.value(4).toInt(), q.value(6).toString(), [&] { return valor(7); }, [&] { return valor(8); },
                        [&] { return q.value(9); }))
                    l.somas.representar(q.value(10), q.value(11));
            }
        }
        std::map<Chave, std::pair<data::SomasFolhaVinculo, data::ContribuicaoFolha>> calculadas;
        for (const auto& [k, l] : lidas)
            if (l.somas.naVista()) {
                const auto v = vinculos.find(std::get<2>(k));
                calculadas[k] = {l.somas, l.folha->calcular(l.somas, v == vinculos.end() ? data::VinculoContribuicao()
                                                                                         : v->second)};
            }

        using resumos_fixture::kColunasContribuicao;
        {
            const size_t linhas = lerVista(
                "SELECT ANO_REF || MES_REF, TIPOFOLHA, MATRICULA, VINCULO, TIPODECIMO, "
                    + QStringList(std::begin(kColunasContribuicao), std::end(kColunasContribuicao)).join(u", ")
                    + " FROM FOLHA_CONTRIBUICOES WHERE 1 = 1",
                de, ate, [&](const Chave& k, const db::Query& q) {
                    const auto it = calculadas.find(k);
                    ASSERT_NE(it, calculadas.end());
                    const auto& [s, x] = it->second;
                    EXPECT_EQ(s.vinculoTipo, q.value(3).toInt());
                    EXPECT_EQ(s.decimoFinal, q.value(4).toString().trimmed() == u"F");
                    const std::vector<Currency> v = resumos_fixture::valoresContribuicao(x);
                    for (size_t i = 0; i < v.size(); ++i)
                        EXPECT_EQ(v[i], q.value(5 + int(i)).toCurrency()) << kColunasContribuicao[i];
                });
            EXPECT_EQ(linhas, calculadas.size());
            EXPECT_GE(linhas, 8u);
        }
        {
            // The other entities' rows: those whose share is not 0, that share.
            std::map<Chave, Currency> outras;
            for (const auto& [k, l] : lidas)
                if (l.somas.naVista())
                    if (const Currency o = l.folha->outras(l.somas); !o.isZero())
                        outras[k] = o;
            const size_t linhas = lerVista("SELECT ANO_REF || MES_REF, TIPOFOLHA, MATRICULA, VALOR FROM VIEW_DADOS_GPS "
                                           "WHERE TIPO = 'OUTRAS'",
                                           de, ate, [&](const Chave& k, const db::Query& q) {
                                               const auto it = outras.find(k);
                                               ASSERT_NE(it, outras.end());
                                               EXPECT_EQ(it->second, q.value(3).toCurrency());
                                           });
            EXPECT_EQ(linhas, outras.size());
        }
    }
};

TEST_P(ContribuicoesFolhaTest, EveryPayrollsAmountsEqualTheViews)
{
    for (const char* c : GetParam().comandos)
        exec(QString::fromLatin1(c));
    compararComAsVistas("202603", "202603");
    compararComAsVistas("202601", "202603");
}

INSTANTIATE_TEST_SUITE_P(Casos, ContribuicoesFolhaTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

} // namespace contribuicoes_folha_teste
} // namespace
