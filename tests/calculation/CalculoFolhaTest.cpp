// The engines' contract: the thirteenth-salary code, the configuration read
// once per run and the choice of engine, the options object, and the
// operator's right to an event in the maintenance form.

#include "TestDatabase.h"
#include "calculation/CalculoFolha.h"
#include "calculation/ManutencaoFolha.h"
#include "calculation/UFolha.h"
#include "data/TDm.h"
#include "data/TDmAux.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace calculo_folha_test {

using namespace calculation;

namespace {

struct NoMessages : data::MessageSink
{
    int shown = 0;
    using data::MessageSink::show;
    void show(const QString&, const QString&, Icon) override { ++shown; }
};

class Contrato : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    QTemporaryDir root;
    NoMessages sink;
    TDm dm{&sink};
    TDmAux aux{dm};
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.connectMain(p);
        env.root = root.path();
        env.mensagens = &sink;
    }
    void sql(const QString& text, const FuncaoGeral::SqlParams& p = {}) { dm.VADIravid.execute(text, p); }
    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, &aux, env); }
};

// An engine that records its calls.
struct Gravador : CalculoFolha
{
    QString nome;
    QStringList* chamadas;
    Gravador(QString n, QStringList* c) : nome(std::move(n)), chamadas(c) {}
    void Calcula(const QString& ano, const QString& mes, const QString& cd_funciona, const QString& matricula,
                 const QString& NIVSAL, const QString& cd_cargo, const QString& sTipoFolha, TTipoDecimo TipoDecimo) override
    {
        chamadas->append(QStringList{nome, ano, mes, cd_funciona, matricula, NIVSAL, cd_cargo, sTipoFolha,
                                     TipoDecimoString(TipoDecimo)}.join('|'));
    }
};

} // namespace

TEST(TipoDecimo, LettersAndCodesBothWays)
{
    const std::pair<const char*, TTipoDecimo> letras[] = {
        {"F", tdFinal}, {"A", tdAdiantamento}, {"R", tdRescisao}, {"N", tdNone}, {"", tdNone}, {"f", tdNone},
        {"FA", tdNone}, {"X", tdNone}};
    for (const auto& [letra, codigo] : letras)
        EXPECT_EQ(StringTipoDecimo(QString::fromLatin1(letra)), codigo) << letra;
    EXPECT_EQ(TipoDecimoString(tdNone), "N");
    EXPECT_EQ(TipoDecimoString(tdAdiantamento), "A");
    EXPECT_EQ(TipoDecimoString(tdFinal), "F");
    EXPECT_EQ(TipoDecimoString(tdRescisao), "R");
    EXPECT_EQ(int(tdNone), 0);
    EXPECT_EQ(int(tdRescisao), 3);
}

TEST_F(Contrato, EngineChosenByTheConfigurationReadOncePerRun)
{
    QStringList chamadas;
    Motores motores;
    motores.novo = [&](ContextoCalculo&) { return std::make_unique<Gravador>("novo", &chamadas); };
    motores.antigo = [&](ContextoCalculo&) { return std::make_unique<Gravador>("antigo", &chamadas); };
    PayRowStore folha(dm.VADIravid);

    for (const char* valor : {"S", "N", ""}) {
        sql("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :V, SALARIO_FAMILIA = '03'", {{"V", *valor ? valor : "X"}});
        const ConfiguracaoCalculo conf = lerConfiguracaoCalculo(dm.VADIravid);
        EXPECT_EQ(conf.SALARIO_FAMILIA, "03");
        ContextoCalculo c{ctx(), folha, conf, "operador", QDate(2026, 3, 7), sink};
        // A change after the reading does not reach this run.
        sql("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S'");
        EscolherCalculo(motores, c)->Calcula("2026", "03", "1", "0000011", "", "70", "N", tdFinal);
        EscolherCalculo(motores, c, Motor::Antigo)->Calcula("2026", "03", "1", "0000011", "80", "70", "D", tdNone);
    }
    EXPECT_EQ(chamadas, (QStringList{
        "novo|2026|03|1|0000011||70|N|F", "antigo|2026|03|1|0000011|80|70|D|N",
        "antigo|2026|03|1|0000011||70|N|F", "antigo|2026|03|1|0000011|80|70|D|N",
        "antigo|2026|03|1|0000011||70|N|F", "antigo|2026|03|1|0000011|80|70|D|N"}));

    Motores soAntigo;
    soAntigo.antigo = motores.antigo;
    const ConfiguracaoCalculo novo = lerConfiguracaoCalculo(dm.VADIravid);
    ContextoCalculo c{ctx(), folha, novo, "operador", QDate(2026, 3, 7), sink};
    EXPECT_THROW(EscolherCalculo(soAntigo, c), std::logic_error);
}

TEST_F(Contrato, OptionsObjectCopiesTheFormulaSettings)
{
    sql("UPDATE PARAMS_SYSTEM SET FERIASCHAR = '02', ADCIONAL_NOTURNO = '03', FALTA = '01', SALBASE = '04', "
        "TERCOFERIAS = '05'");
    TFolha folha;
    EXPECT_TRUE(folha.conf_FE.isEmpty());
    EXPECT_EQ(folha.base_inss, sys::Currency());
    folha.setconfiguracoes(ctx(), aux.TblGeral);
    EXPECT_EQ(QStringList({folha.conf_FE, folha.conf_AN, folha.conf_FA, folha.conf_SB, folha.conf_UT}),
              QStringList({"02", "03", "01", "04", "05"}));
}

TEST_F(Contrato, OperatorMustBePairedWithTheEventOnlyWhenTheFlagIsOn)
{
    sql("INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO) VALUES ('ana', 'x')");
    sql("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
        "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, "
        "PERMITE_REPETICAO) VALUES (5, 'Hora extra', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'HE', 'N', 'N', 'N', 'N', "
        "'N', '1', 'N', 'N')");
    sql("INSERT INTO EVENTOS_USUARIOS (ID, USUARIO, EVENTO) VALUES (1, 'ana', 5)");

    sql("UPDATE PARAMS_SYSTEM SET ASSOCIAR_USUSARIO_EVENTO = 'N'");
    EXPECT_FALSE(VerificarEventoUsuario(dm.VADIravid, 6, "bia"));
    sql("UPDATE PARAMS_SYSTEM SET ASSOCIAR_USUSARIO_EVENTO = 'S'");
    EXPECT_FALSE(VerificarEventoUsuario(dm.VADIravid, 5, "ana"));
    for (auto [evento, usuario] : {std::pair{6, "ana"}, std::pair{5, "bia"}, std::pair{5, "ana' OR ''='"},
                                   std::pair{5, "um nome longo demais"}})
        EXPECT_EQ(VerificarEventoUsuario(dm.VADIravid, evento, usuario).value_or(""), kMsgEventoSemPermissao)
            << evento << " " << usuario;
}

TEST(Manutencao, BusyFlagIsClearedAlsoOnFailure)
{
    struct Form : ManutencaoFolha
    {
        bool flag = false;
        FolhaManutencao folha() const override { return {"2026", "03", "N", tdNone}; }
        std::optional<std::int64_t> pessoaAtual() const override { return 1; }
        QString matriculaAtual() const override { return "0000011"; }
        std::optional<std::int64_t> eventoAtual() const override { return std::nullopt; }
        bool ocupada() const override { return flag; }
        void setOcupada(bool on) override { flag = on; }
    } form;
    try {
        Ocupada o(&form);
        EXPECT_TRUE(form.ocupada());
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(form.ocupada());
    Ocupada semForm(nullptr);   // no maintenance form open: nothing to do
}

} // namespace calculo_folha_test
