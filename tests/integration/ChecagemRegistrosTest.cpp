// The checks of the SIM records as the integration module runs them when a
// record is posted, and the names its grids show for the accounting's codes.

#include "TestDatabase.h"
#include "data/FuncaoGeral.h"
#include "data/TDm.h"
#include "data/TDmAux.h"
#include "integration/ChecagemRegistros.h"
#include "integration/TDmIntegra.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace integration;

namespace {

// An agent whose every column holds a valid value.
RegistroTexto agenteValido()
{
    return {{"TP_DOC", "AP"},        {"COD_MUN", "123"},         {"EXE_ORC", "2015"},     {"COD_ORG", "05"},
            {"COD_UND", "01"},       {"NUM_CPF", "52998224725"}, {"FRM_ING", "C"},        {"COD_VINC", "E"},
            {"NUM_EXP", "12/2014"},  {"DTA_EXP", "20140110"},    {"TP_EXP", "D"},         {"TP_ALN", "J"},
            {"NUM_ALN", "45"},       {"DTA_ALN", "20140105"},    {"DTP_ALN", "20140106"}, {"DTA_POS", "20140201"},
            {"NR_MAT", "0000123"},   {"SIT_FUNC", "1"},          {"REG_JUR", "E"},        {"REG_PRE", "P"},
            {"COD_CBO", "223505"},   {"TP_CAR", "01"},           {"CH_SEM", "40"},        {"TP_PIS", "1"},
            {"COD_PIS", "12056412545"}, {"NR_RG", "123456"},     {"ORG_RG", "SSP"},       {"EST_CIVIL", "1"},
            {"GR_INS", "09"},        {"COD_SEX", "2"},           {"NOME", "MARIA"},       {"DTA_NAS", "19800101"},
            {"NR_DEP", "0"},         {"DTA_REF", "032015"}};
}

RegistroTexto itemValido()
{
    return {{"TP_DOC", "IR"},         {"COD_MUN", "123"},        {"COD_ITR", "1001"},     {"TP_ITR", "R"},
            {"DES_ITR", "VENCIMENTO"}, {"TP_ALC", "J"},          {"NUM_ALC", "10"},       {"DTA_ALC", "20100101"},
            {"DTP_ALC", "20100102"},  {"NUM_NOR", "11"},         {"DTA_NOR", "20100103"}, {"CLA_ITR", "O"}};
}

RegistroTexto com(RegistroTexto r, std::initializer_list<std::pair<const char*, const char*>> mudancas)
{
    for (const auto& [c, v] : mudancas)
        r.insert(QString::fromLatin1(c), QString::fromUtf8(v));
    return r;
}

} // namespace

TEST(ChecagemRegistros, AgentRulesInTheirOrder)
{
    const struct
    {
        const char* caso;
        RegistroTexto registro;
        QStringList mensagens;
        bool limparPis;
    } casos[] = {
        {"all valid", agenteValido(), {}, false},
        {"programme type 3 with a code", com(agenteValido(), {{"TP_PIS", "3"}}), {}, true},
        {"programme type and code empty", com(agenteValido(), {{"TP_PIS", ""}, {"COD_PIS", ""}}),
         {"Campo \"Tipo de Programa Social\" em branco",
          "Campo \"Código do programa social\" em branco com tipo de \"Tipo de Programa Social\" com valor diferente de 3"},
         false},
        {"appointment act before 1930", com(agenteValido(), {{"DTA_EXP", "19291231"}}),
         {"Campo \"Data do expediente de nomeação\" com valor inválido : 19291231"}, false},
        {"regime X", com(agenteValido(), {{"REG_JUR", "E"}, {"REG_PRE", "X"}}),
         {"Campo \"Regime previdenciário\" com valor inválido : X"}, false},
        {"schooling 5 passes", com(agenteValido(), {{"GR_INS", "5"}}), {}, false},
        {"schooling 12 fails", com(agenteValido(), {{"GR_INS", "12"}}), {"Campo \"Grau de instrução\" com valor inválido : 12"}, false},
        {"form of entry underscore passes", com(agenteValido(), {{"FRM_ING", "_"}}), {}, false},
        {"form of entry invalid, two blanks", com(agenteValido(), {{"FRM_ING", "Z"}}),
         {"Campo \"Forma de ingresso\" com valor inválido:  Z"}, false},
        {"CPF with a letter", com(agenteValido(), {{"NUM_CPF", "5299822472X"}}),
         {"Campo \"CPF\" com valor inválido: 5299822472X"}, false},
        {"CPF with wrong digits", com(agenteValido(), {{"NUM_CPF", "52998224700"}}),
         {"Campo \"CPF\" com valor inválido: 52998224700"}, false},
        {"post without type", com(agenteValido(), {{"TP_CAR", ""}}), {"Campo \"Tipo de Cargo\" em branco"}, false},
        {"no CBO, no type asked", com(agenteValido(), {{"COD_CBO", ""}, {"TP_CAR", ""}}), {"Campo \"Código CBO\" em branco"}, false},
        {"legal basis typo kept", com(agenteValido(), {{"TP_ALN", "Q"}}),
         {"Campo \"Tipo de amparo legal de nomeação\" com valor inválido: Q"}, false},
        {"act with apostrophe, birth before 1910", com(agenteValido(), {{"NUM_EXP", "12'A"}, {"DTA_NAS", "19091231"}}),
         {"Campo \"Número do expediente de nomeação\" com valor inválido: 12'A",
          "Campo \"Data do Nascimento\" com valor inválido : 19091231"},
         false},
        {"PIS invalid", com(agenteValido(), {{"COD_PIS", "12056412540"}}),
         {"Campo \"Código do programa social\" com valor inválido : 12056412540"}, false},
    };
    for (const auto& c : casos) {
        const ChecagemAgente r = checarAgente(c.registro);
        EXPECT_EQ(r.mensagens.join('|').toStdString(), c.mensagens.join('|').toStdString()) << c.caso;
        EXPECT_EQ(r.limparPis, c.limparPis) << c.caso;
    }
    // Every column empty: the 30 messages that can come of empty columns, in order.
    const ChecagemAgente vazio = checarAgente({});
    ASSERT_EQ(vazio.mensagens.size(), 30);
    EXPECT_EQ(vazio.mensagens.first(), "Campo \"Código do município\" em branco");
    EXPECT_EQ(vazio.mensagens.last(), "Campo \"Data de referência da Documentação\" em branco.");
}

TEST(ChecagemRegistros, ItemRules)
{
    QStringList contados;
    auto contar = [&](int n) {
        return [&contados, n](const QString& codigo) {
            contados << codigo;
            return n;
        };
    };
    EXPECT_EQ(checarItemRemuneracao(itemValido(), contar(1)), QStringList());
    EXPECT_EQ(contados, QStringList{"001"});

    contados.clear();
    EXPECT_EQ(checarItemRemuneracao(com(itemValido(), {{"COD_ITR", "1000"}}), contar(2)),
              (QStringList{"Campo \"Código do item\" zerado", "Campo \"Código do item\" duplicado"}));
    EXPECT_EQ(contados, QStringList{"000"});

    // The text 000: its characters 2 to 4 are "00", and it is not counted.
    contados.clear();
    EXPECT_EQ(checarItemRemuneracao(com(itemValido(), {{"COD_ITR", "000"}}), contar(5)), QStringList());
    EXPECT_TRUE(contados.isEmpty());

    EXPECT_EQ(checarItemRemuneracao(com(itemValido(), {{"TP_ALC", "X"}, {"DTA_NOR", "19000101"}, {"TP_ITR", ""}}), contar(0)),
              (QStringList{"Campo \"Tipo de item\" em branco", " Campo \"Tipo de amparo legal\" com valor inválido : X",
                           " Campo \"Data da norma legal\" com valor inválido : 19000101"}));
}

namespace {

struct Sink : data::MessageSink
{
    using data::MessageSink::show;
    void show(const QString&, const QString&, Icon) override {}
};

class Modulo : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    QTemporaryDir root;
    Sink sink;
    TDm dm{&sink};
    TDmAux aux{dm};
    FuncaoGeral::SqlEnv env;
    TDmIntegra integra;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.connectMain(p);
        env.root = root.path();
        env.mensagens = &sink;
        integra.createDatasets(FuncaoGeral::ContextoDe(dm, &aux, env));
    }
    void sql(const QString& s) { dm.VADIravid.execute(s); }
};

} // namespace

TEST_F(Modulo, PostingRecordsFillsTheErrorListAndNeverRefuses)
{
    // Two active events carry court code 000; an inactive one is not counted.
    for (const auto& [codigo, ativo] : {std::pair{7001, "S"}, {7002, "S"}, {7003, "N"}})
        sql(QStringLiteral("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                           "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, "
                           "FALTAS, AC_ISS, CLASSIFICACAO, ATIVO) values (%1, 'EVENTO', '+', 'S', 'M', 'S', 'S', 'N', "
                           "'S', 'S', 'S', 'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O', '%2')").arg(codigo).arg(ativo));
    for (int i = 1; i <= 3; ++i)
        sql(QStringLiteral("insert into IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, "
                           "DATA_AMPARO, DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) "
                           "values (%1, %2, '000', 'O', 'J', '1', '2010-01-01', '2010-01-01', 'D', '1', '2010-01-01', "
                           "'2010-01-01')").arg(i).arg(7000 + i));

    integra.cdsIR.append();
    for (const auto& [c, v] : com(itemValido(), {{"COD_ITR", "1000"}}).asKeyValueRange())
        integra.cdsIR.fieldByName(c).setAsString(v);
    integra.cdsIR.post();
    EXPECT_EQ(integra.cdsIR.recordCount(), 1);

    integra.cdsAP.append();
    for (const auto& [c, v] : com(agenteValido(), {{"TP_PIS", "3"}, {"REG_PRE", "X"}, {"NOME", "  "}}).asKeyValueRange())
        integra.cdsAP.fieldByName(c).setAsString(v);
    integra.cdsAP.post();
    EXPECT_EQ(integra.cdsAP.recordCount(), 1);
    EXPECT_TRUE(integra.cdsAP.fieldByName("COD_PIS").asString().isEmpty());

    std::vector<data::ErroExportacao> e = integra.erros.todas();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].tipo, "ERRO_EVENTOS");
    EXPECT_EQ(e[0].tipoDesc, "Erros nos Eventos :");
    EXPECT_EQ(e[0].chave, "1000");
    EXPECT_EQ(e[0].descChave, "VENCIMENTO");
    EXPECT_EQ(e[0].mensagem, "Campo \"Código do item\" zerado");
    EXPECT_EQ(e[1].mensagem, "Campo \"Código do item\" duplicado");
    EXPECT_EQ(e[2].tipo, "ERRO_FUNCIONARIO");
    EXPECT_EQ(e[2].tipoDesc, "Erros nos Funcionários:");
    EXPECT_EQ(e[2].chave, "0000123");
    EXPECT_EQ(e[2].mensagem, "Campo \"Regime previdenciário\" com valor inválido : X");

    // Agent messages are trimmed and cut to the column; item messages kept as written.
    integra.insereErroAgente("1", "N", "  " + QString(250, 'x') + " ");
    integra.insereErroIR("2", "D", " Campo");
    e = integra.erros.todas();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[3].mensagem, QString(200, 'x'));
    EXPECT_EQ(e[4].mensagem, " Campo");
}

TEST_F(Modulo, AccountingTablesShowTheNamesOfTheirCodes)
{
    sql("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (1, 'Saúde', '05', '05')");
    sql("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (2, 'Obras', '06', '06')");
    sql("insert into SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, ATIVO) values (20, 'Hospital', 1, '012', 'S')");
    sql("insert into SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, ATIVO) values (21, 'Pátio', 2, '012', 'S')");
    EXPECT_EQ(integra.nomeOrgao("005"), "Saúde");
    EXPECT_EQ(integra.nomeOrgao("099"), "");
    EXPECT_EQ(integra.nomeOrgao(""), "");
    EXPECT_EQ(integra.nomeSetor("005", "012"), "Hospital");
    EXPECT_EQ(integra.nomeSetor("006", "012"), "Pátio");
    EXPECT_EQ(integra.nomeSetor("005", ""), "");
    EXPECT_EQ(integra.nomeSetor("005", "0x2"), "") << "a code with a non-digit names nothing";

    sql("insert into INTEGRAFOL220 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDSETOR, CDORGAO, CDUNIDADE) "
        "values ('2015', '012015', '005', '012', '02', '001')");
    ds::Dataset& d = integra.dataset("IBQINTEGRAFOL220");
    d.open();
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.fieldByName("NOME_ORGAO").asString(), "Saúde");
    EXPECT_EQ(d.fieldByName("NOME_SETOR").asString(), "Hospital");
    // Keyed writes: the accounting's unit changed on the row read.
    d.edit();
    d.fieldByName("CDUNIDADE").setAsString("003");
    d.post();
    EXPECT_EQ(db::scalar(dm.VADIravid, "select CDUNIDADE from INTEGRAFOL220", {}).toString(), "003");
    d.close();
    for (const char* nome : {"IBQINTEGRAFOL100", "IBQINTEGRAFOL240", "IBQINTEGRAFOL540", "IBQINTEGRAFOL501", "IBQFP",
                             "IBQINTEGRAFOL260"}) {
        ds::Dataset& t = integra.dataset(nome);
        EXPECT_NO_THROW(t.open()) << nome;
        t.close();
    }
}
