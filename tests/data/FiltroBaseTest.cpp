// The common WHERE-clause tail of the report filters: the text with its bound
// values for a table of choices, the refusals, and the tails run on a real
// database over pay rows and bonds.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookupsDb.h"

#include "FuncaoGeralDbFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using data::FiltroBaseEscolhas;
using data::FiltroSobre;

QStringList textoParams(const FuncaoGeral::SqlParams& params)
{
    QStringList out;
    for (const auto& [nome, valor] : params)
        out << nome + QLatin1Char('=') + (valor.holds<QString>() ? QStringLiteral("'%1'").arg(valor.toString()) : valor.toString());
    return out;
}

// May 2010, normal payroll, bond types 1 and 2.
FiltroBaseEscolhas maio2010()
{
    FiltroBaseEscolhas e;
    e.ano = QStringLiteral("2010");
    e.mes = QStringLiteral("05");
    e.tipoFolha = QStringLiteral("N");
    e.vinculos = {1, 2};
    return e;
}

struct Caso
{
    const char* nome;
    std::function<void(FiltroBaseEscolhas&)> preparar;
    FiltroSobre sobre;
    bool filtrarComp;
    QString sql;
    QStringList params;
};

TEST(FiltroBase, TailOfTheChoices)
{
    const QString comp = QStringLiteral(" AND F.MES_REF = :FB_MES AND F.ANO_REF = :FB_ANO AND F.TIPOFOLHA = :FB_TIPOFOLHA");
    const QStringList compParams = {"FB_MES='05'", "FB_ANO='2010'", "FB_TIPOFOLHA='N'"};
    const QString vinc = QStringLiteral(" AND F.VINCULO IN (:FB_VINC1, :FB_VINC2)");
    const QStringList vincParams = {"FB_VINC1=1", "FB_VINC2=2"};
    const Caso casos[] = {
        {"organ typed, over the pay rows", [](auto& e) { e.orgao = "3"; }, FiltroSobre::Folha, true,
         comp + vinc + " AND F.CD_ORGAO = :FB_ORGAO", compParams + vincParams + QStringList{"FB_ORGAO=3"}},
        {"without the competence", [](auto& e) { e.orgao = "3"; }, FiltroSobre::Folha, false,
         vinc + " AND F.CD_ORGAO = :FB_ORGAO", vincParams + QStringList{"FB_ORGAO=3"}},
        {"a form without bond types reports over every bond",
         [](auto& e) { e.vinculos.clear(); e.filtrarVinculos = false; }, FiltroSobre::Folha, true,
         comp, compParams},
        {"empty month still filters the pay rows", [](auto& e) { e.mes.clear(); }, FiltroSobre::Folha, true,
         comp + vinc, QStringList{"FB_MES=''", "FB_ANO='2010'", "FB_TIPOFOLHA='N'"} + vincParams},
        {"every basic code, in order", [](auto& e) {
             e.funcionario = "7"; e.matricula = "123"; e.orgao = "1"; e.lotacao = "60"; e.cargo = "70";
             e.depto = "40"; e.setor = "20"; e.fonte = "30"; e.unidOrc = "10"; },
         FiltroSobre::Vinculo, false,
         " AND VF.VINCULO IN (:FB_VINC1, :FB_VINC2) AND VF.CD_FUNCIONA = :FB_FUNCIONA AND VF.MATRICULA = :FB_MATRICULA"
         " AND VF.ORGAO = :FB_ORGAO AND VF.LOTACAO = :FB_LOTACAO AND VF.CARGO = :FB_CARGO AND VF.DEPARTAMENTO = :FB_DEPTO"
         " AND VF.SETOR = :FB_SETOR AND VF.FONTE = :FB_FONTE AND VF.CD_UNID_ORC = :FB_UNIDORC",
         {"FB_VINC1=1", "FB_VINC2=2", "FB_FUNCIONA=7", "FB_MATRICULA='0000123'", "FB_ORGAO=1", "FB_LOTACAO=60",
          "FB_CARGO=70", "FB_DEPTO=40", "FB_SETOR=20", "FB_FONTE=30", "FB_UNIDORC=10"}},
        {"bonds of the payroll", [](auto&) {}, FiltroSobre::Vinculo, true,
         " AND VF.VINCULO IN (:FB_VINC1, :FB_VINC2) AND VF.MATRICULA IN (SELECT F.MATRICULA FROM FOLHA F WHERE "
         "F.MES_REF = :FB_MES AND F.ANO_REF = :FB_ANO AND F.TIPOFOLHA = :FB_TIPOFOLHA)",
         vincParams + compParams},
        {"bonds without a full competence", [](auto& e) { e.tipoFolha.clear(); }, FiltroSobre::Vinculo, true,
         " AND VF.VINCULO IN (:FB_VINC1, :FB_VINC2)", vincParams},
        {"advanced lists replace the basic codes", [](auto& e) {
             e.avancado = true; e.orgao = "5";
             e.listaFunc = {{"0000001", "0000002"}, false};
             e.listaOrgao = {{"1", "3"}, true};
             e.listaUO = {{"10"}, false};
             e.listaBanco = {{"001"}, false}; },
         FiltroSobre::Folha, false,
         vinc + " AND F.MATRICULA IN (:FB_FUNC1, :FB_FUNC2) AND F.CD_ORGAO NOT IN (:FB_ORG1, :FB_ORG2)"
                " AND F.CD_UNID_ORC IN (:FB_UO1)",
         vincParams + QStringList{"FB_FUNC1='0000001'", "FB_FUNC2='0000002'", "FB_ORG1=1", "FB_ORG2=3", "FB_UO1=10"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroBaseEscolhas e = maio2010();
        c.preparar(e);
        const data::CondicaoFiltro r = data::filtroBase(e, c.sobre, c.filtrarComp);
        EXPECT_EQ(r.sql, c.sql);
        EXPECT_EQ(textoParams(r.params), c.params);
    }
}

TEST(FiltroBase, RefusesChoicesThatCannotBeAStatement)
{
    struct Recusa
    {
        const char* nome;
        std::function<void(FiltroBaseEscolhas&)> preparar;
        QString mensagem;
    };
    const Recusa recusas[] = {
        {"no bond type", [](auto& e) { e.vinculos.clear(); }, "Selecione pelo menos um tipo de vínculo."},
        {"organ that is no number", [](auto& e) { e.orgao = "1 OR 1=1"; },
         "O código de órgão \"1 OR 1=1\" é inválido: informe somente números."},
        {"registration with letters", [](auto& e) { e.matricula = "12'3"; },
         "O código de matrícula \"12'3\" é inválido: informe somente números."},
        {"list code with SQL", [](auto& e) { e.avancado = true; e.listaSetor = {{"1", "2) OR (1=1"}, false}; },
         "O código de setor \"2) OR (1=1\" é inválido: informe somente números."},
        {"bank with letters", [](auto& e) { e.listaBanco = {{"0A1"}, false}; },
         "O código de banco \"0A1\" é inválido: informe somente números."},
        {"month too long", [](auto& e) { e.mes = "005"; },
         "Competência inválida: ano \"2010\", mês \"005\", tipo de folha \"N\"."},
    };
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.nome);
        FiltroBaseEscolhas e = maio2010();
        r.preparar(e);
        EXPECT_EQ(data::validarEscolhas(e), r.mensagem);
        try {
            data::filtroBase(e, FiltroSobre::Folha, true);
            ADD_FAILURE() << "no refusal";
        } catch (const data::FiltroBaseErro& erro) {
            EXPECT_EQ(erro.message(), r.mensagem);
        }
    }
    // A basic code that is not a number is ignored while the advanced lists are in use.
    FiltroBaseEscolhas e = maio2010();
    e.avancado = true;
    e.orgao = QStringLiteral("X");
    EXPECT_EQ(data::validarEscolhas(e), QString());
}

TEST(FiltroBase, BankListAndSummaryTexts)
{
    FiltroBaseEscolhas e = maio2010();
    e.listaBanco = {{"001", "104"}, true};
    const auto banco = data::filtroBanco(e);
    EXPECT_EQ(banco.sql, QStringLiteral(" AND VF.BANCO NOT IN (:FB_BANCO1, :FB_BANCO2)"));
    EXPECT_EQ(textoParams(banco.params), (QStringList{"FB_BANCO1='001'", "FB_BANCO2='104'"}));
    EXPECT_TRUE(data::filtroBanco(maio2010()).isEmpty());

    EXPECT_EQ(data::linhaResumo("Orgão", "3-Saúde"), QStringLiteral(" Orgão..... : 3-Saúde").leftJustified(61, u' '));
    const QString longa = data::linhaResumo("Func.", QString(80, u'X'));
    EXPECT_EQ(longa.size(), 61);
    EXPECT_EQ(longa.left(14), QStringLiteral(" Func...... : "));
    EXPECT_EQ(data::textoVinculo(1, "Efetivo"), QStringLiteral(" 1-Efetivo"));
    EXPECT_EQ(data::textoVinculo(12, "Comissionado"), QStringLiteral("12-Comissionado"));
    EXPECT_EQ(data::matriculaSete("123"), QStringLiteral("0000123"));
}

// ------------------------------------------------------------- on the database

class FiltroBaseDb : public fgdbtest::FuncaoGeralDb
{
protected:
    void SetUp() override
    {
        FuncaoGeralDb::SetUp();
        for (int v : {1, 2})
            sql("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                "VINCULO_DIRF) VALUES (:C, :N, 'X', 'S', '10', 'S', 1, 'N', 1)",
                {{"C", v}, {"N", v == 1 ? "Efetivo" : "Contratado"}});
        evento({1, "SB"});
        // Bond 0000001 (type 1, organ 1) and 0000002 (type 2, organ 2) in May 2010;
        // 0000003 (type 1, organ 2) only in June.
        folha({"2010", "05", "N", "0000001", 1, 1, "SB", 100000, 0, 1});
        folha({"2010", "05", "N", "0000002", 2, 1, "SB", 100000, 0, 2});
        folha({"2010", "06", "N", "0000003", 2, 1, "SB", 100000, 0, 1});
        pessoa(1, "Ana");
        for (const char* m : {"0000001", "0000002", "0000003"})
            vinculo(m, 1, "2000-01-01");
        commit();
    }

    QStringList matriculas(const QString& from, const data::CondicaoFiltro& tail)
    {
        auto q = FuncaoGeral::fgdb::Abrir(ctx(), "SELECT DISTINCT " + from + tail.sql + " ORDER BY 1", tail.params);
        QStringList out;
        while (q->next())
            out << q->value(0).toString();
        return out;
    }
};

TEST_F(FiltroBaseDb, TailsRunOverPayRowsAndBonds)
{
    const QString folha = QStringLiteral("F.MATRICULA FROM FOLHA F WHERE F.CODIGO > 0");
    const QString vinculos = QStringLiteral("VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF WHERE VF.CODIGO > 0");

    FiltroBaseEscolhas e = maio2010();
    EXPECT_EQ(matriculas(folha, data::filtroBase(e, FiltroSobre::Folha, true)), (QStringList{"0000001", "0000002"}));
    EXPECT_EQ(matriculas(vinculos, data::filtroBase(e, FiltroSobre::Vinculo, true)), (QStringList{"0000001", "0000002"}));

    e.vinculos = {1};
    EXPECT_EQ(matriculas(folha, data::filtroBase(e, FiltroSobre::Folha, false)), (QStringList{"0000001", "0000003"}));

    e = maio2010();
    e.matricula = QStringLiteral("2");
    EXPECT_EQ(matriculas(folha, data::filtroBase(e, FiltroSobre::Folha, true)), QStringList{"0000002"});

    e = maio2010();
    e.avancado = true;
    e.listaOrgao = {{"1"}, true};   // excluding organ 1
    EXPECT_EQ(matriculas(folha, data::filtroBase(e, FiltroSobre::Folha, false)), (QStringList{"0000002", "0000003"}));

    e.mes.clear();   // matches no pay row
    EXPECT_TRUE(matriculas(folha, data::filtroBase(e, FiltroSobre::Folha, true)).isEmpty());
    expectNoFailure();
}

TEST_F(FiltroBaseDb, SummaryOfTheAdvancedListsAndNumberedKeys)
{
    FiltroBaseEscolhas e = maio2010();
    e.avancado = true;
    e.listaFunc = {{"0000002"}, false};
    e.listaOrgao = {{"1"}, true};
    const std::vector<data::LinhaFiltro> esperado = {
        {"Vínculos dos Funcionários", "0000002 - Ana"},
        {"Órgãos", "2 - Secretaria de Educação"},
    };
    EXPECT_EQ(data::resumoAvancado(ctx(), e), esperado);

    // Organ 01, budget unit 03, sector 099.
    EXPECT_EQ(data::codigoUnidOrcPorNumero(ctx(), "0103"), QStringLiteral("10"));
    EXPECT_EQ(data::codigoSetorPorNumero(ctx(), "0103099"), QStringLiteral("20"));
    EXPECT_EQ(data::codigoSetorPorNumero(ctx(), "103099"), QString());
    EXPECT_EQ(data::codigoUnidOrcPorNumero(ctx(), "01' OR '1'='1"), QString());
    expectNoFailure();
}

} // namespace
