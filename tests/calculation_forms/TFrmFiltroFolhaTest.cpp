// The payroll run filter driven offscreen: its checks in order, the answers it
// keeps, and the bound bond conditions made from them.

#include "FormsFixture.h"

#include "calculation/FiltroFolha.h"
#include "calculation/forms/TFrmFiltroFolha.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using calculation::RespostasFiltroFolha;
using calculation::forms::TFrmFiltroFolha;

// Drives the filter form through its own widgets on a seeded database. SetUp adds one organ, three
// bond kinds and three events, filtro opens a form over the fixture's respostas, and the tests
// click OK or leave and then read respostas back. The forms of one test share that object, so a
// write made by a refused or cancelled form would show in it.
class FiltroFolhaTest : public aberturatest::FormsTest
{
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        exec("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (3, 'SAUDE', '03', '03')");
        // Each string is the start of a VALUES tuple: chopped(1) takes off its closing parenthesis
        // so that the remaining columns can follow, giving (1, 'EFETIVO', 'X', 'S', ...). The
        // checks of the list text below depend on having codes of one and of three digits.
        for (const char* v : {"(1, 'EFETIVO')", "(7, 'CELETISTA')", "(100, 'CONTRATADO')"})
            exec(QStringLiteral("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                                "LICITACAO, VINCULO_DIRF) VALUES %1, 'X', 'S', '10', 'S', 1, 'N', 1)")
                     .arg(QString::fromLatin1(v).chopped(1)));
        // Code and CPROV of each event. A type D form takes 20 (DS) and refuses 10 (SB); a type A
        // form gets past the event check with 30 (AS) and refuses 20.
        const char* const eventos[][2] = {{"10", "SB"}, {"20", "DS"}, {"30", "AS"}};
        for (const auto& e : eventos)
            exec(QStringLiteral("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                                "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
                                "CLASSIFICACAO, TIPO, OPERACAO) VALUES (%1, 'EV', 'S', 'S', 'N', 'S', 'N', 'N', 'N', '%2', "
                                "'N', 'N', 'N', 'N', 'N', '1', '+', 'M')")
                     .arg(QLatin1String(e[0]), QLatin1String(e[1])));
    }
    std::unique_ptr<TFrmFiltroFolha> filtro(QChar tipo)
    {
        auto f = std::make_unique<TFrmFiltroFolha>(dm, tipo, respostas, &sink);
        // isVisible() on a child widget is true only while its window is shown, so the visibility
        // checks need this show().
        f->show();
        return f;
    }
    RespostasFiltroFolha respostas;
};

TEST_F(FiltroFolhaTest, ChecksInOrderAndKeepsTheAnswers)
{
    auto f = filtro(QLatin1Char('D'));
    ASSERT_EQ(f->CLBVinculo->count(), 3);
    // Codes are padded to two characters, so 1 gets a leading space, while 100 overflows that
    // width and must not be cut.
    EXPECT_EQ(f->CLBVinculo->item(0)->text(), " 1-EFETIVO");
    EXPECT_EQ(f->CLBVinculo->item(2)->text(), "100-CONTRATADO");
    EXPECT_EQ(f->CLBVinculo->item(2)->checkState(), Qt::Checked);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/filtro_folha.png"));

    // Each row gives a form one thing to refuse and the message expected for it. The fifth row has
    // a valid event but no bond ticked; the sixth has a valid event and ticked bonds, so only the
    // organ text can stop it.
    struct Caso { QChar tipo; const char* evento; bool nenhumVinculo; const char* orgao; QString mensagem; };
    const Caso casos[] = {
        {QLatin1Char('D'), "", false, "", calculation::kMsgSemEvento},
        {QLatin1Char('D'), "10", false, "", calculation::kMsgEventoDS},   // SB event for a thirteenth payroll
        {QLatin1Char('D'), "999", false, "", calculation::kMsgEventoDS},  // no such event
        {QLatin1Char('A'), "20", false, "", calculation::kMsgEventoAS},   // DS event for a salary advance
        {QLatin1Char('D'), "20", true, "", QStringLiteral("Selecione pelo menos um tipo de vínculo.")},
        {QLatin1Char('A'), "30", false, "3;", QStringLiteral("O código de órgão \"3;\" é inválido: informe somente números.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        auto g = filtro(c.tipo);
        g->Eeve->setText(QString::fromLatin1(c.evento));
        g->EOrg->setText(QString::fromLatin1(c.orgao));
        if (c.nenhumVinculo)
            for (int i = 0; i < g->CLBVinculo->count(); ++i)
                g->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
        sink.shown.clear();
        g->BtnOk->click();
        // Comparing the whole list also proves that a refusal shows one message and no later check
        // adds another.
        ASSERT_EQ(sink.texts(), QStringList{c.mensagem});
        EXPECT_TRUE(g->isVisible());
        // 0 is also the value of QDialog::Rejected, so it takes the visibility check above to tell
        // a form still open from one that was cancelled.
        EXPECT_EQ(g->result(), 0);
        EXPECT_TRUE(respostas.vinculos.isEmpty()) << "nothing written on a refusal";
    }

    // Accepted: the answers, with the three-digit code whole.
    f->Eeve->setText(QStringLiteral("20"));
    f->EOrg->setText(QStringLiteral("3"));
    EXPECT_EQ(f->LOrgao->text(), "SAUDE");
    // Item 1 is code 7; 1 and 100 stay ticked from the opening.
    f->CLBVinculo->item(1)->setCheckState(Qt::Unchecked);
    f->CBManu->setChecked(true);
    sink.shown.clear();
    f->BtnOk->click();
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(respostas.vinculos, (QList<std::int64_t>{1, 100}));
    EXPECT_EQ(respostas.evento, "20");
    EXPECT_EQ(respostas.orgao, "3");
    EXPECT_TRUE(respostas.incManu);
    EXPECT_FALSE(respostas.incInativo);

    // The bond list's conditions: every value bound, code 100 whole.
    const data::CondicaoFiltro c = calculation::condicaoVinculos(respostas);
    // The SQL text holds parameter names in place of the codes, which travel in c.params.
    EXPECT_FALSE(c.sql.contains(QLatin1String("100")));
    exec("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, "
         "RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, "
         "NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (1, 'ANA', '1980-01-01', '1', 'R', '1', 'B', '1', "
         "'1', '1', '1', 'SSP', '2000-01-01', '1', '1', '1', 'S', 'F', 'B', '1', 'C', 'MAE')");
    exec("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'UO', 3, '01', '01')");
    exec("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR) VALUES (1, 'S', 3, '001')");
    exec("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'C', 'C', 1, '1', 'N')");
    // Code, matricula and bond kind. The kinds run 100, 7, 1, so dropping kind 7 must leave the
    // first and third matricula.
    for (const char* v : {"1, '0000001', 100", "2, '0000002', 7", "3, '0000003', 1"})
        exec(QStringLiteral("INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, VINCULO, CD_FUNCIONA, CARGO, ORGAO, "
                            "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, "
                            "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, "
                            "INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, "
                            "INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (%1, 1, 1, 3, 1, 1, 0, 0, 0, 40, 40, '2010-01-01', "
                            "'S', 'S', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')")
                 .arg(QLatin1String(v)));
    // WHERE 1 = 1 lets the condition text be appended as it is, starting with its own AND. The
    // sorted subselect sets the order in which LIST joins the values, so one string can be
    // compared.
    db::Query q(dm.VADIravid, "SELECT LIST(MATRICULA) FROM (SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF WHERE 1 = 1"
                                  + c.sql + " ORDER BY VF.MATRICULA)");
    for (const auto& [nome, v] : c.params)
        q.bind(nome, v);
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "0000001,0000003");
}

TEST_F(FiltroFolhaTest, WithoutTheEventAndCancel)
{
    auto f = filtro(QLatin1Char('F'));
    f->setPedeEvento(false);
    EXPECT_FALSE(f->Eeve->isVisible());
    f->Eeve->setText(QStringLiteral("10"));   // hidden, not read
    f->BtnOk->click();
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(respostas.evento.isEmpty());
    EXPECT_EQ(respostas.vinculos.size(), 3);

    // A copy, because the second form is given the same respostas; a cancel that wrote would set
    // incInativo there and differ from it.
    RespostasFiltroFolha antes = respostas;
    auto g = filtro(QLatin1Char('F'));
    g->CBInativo->setChecked(true);
    g->BtnSair->click();
    EXPECT_EQ(g->result(), QDialog::Rejected);
    EXPECT_EQ(respostas.incInativo, antes.incInativo);
}

} // namespace
