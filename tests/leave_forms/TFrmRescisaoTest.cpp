// The rescission register and the calculation form, offscreen: a record saved
// with the dismissal data of its bond and its payment competence, the refusal
// of a bond without dismissal, the deletion's two questions, combos over codes
// outside their items, and the calculation's display, run and term.

#include "LeaveFormsSupport.h"

#include "leave/CalculoRescisao.h"
#include "leave/TermoRescisao.h"
#include "leave/forms/TFrmEveFeriasRescisao.h"
#include "leave/forms/TFrmRescisao.h"
#include "leave/forms/TFrmTermoRescisao.h"
#include "data/TDmPesquisa.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <deque>

namespace {

using leave::forms::TFrmRescisao;
using leave::forms::TFrmTermoRescisao;

// Answers the questions in turn.
struct Respostas : ui::IQuestion
{
    std::deque<bool> respostas;
    QStringList perguntas;
    QStringList titulos;
    bool askYesNo(const QString& title, const QString& text) override
    {
        titulos << title;
        perguntas << text;
        if (respostas.empty())
            return false;
        const bool r = respostas.front();
        respostas.pop_front();
        return r;
    }
};

// An engine that leaves the rows as they are.
struct MotorNulo : calculation::CalculoFolha
{
    int chamadas = 0;
    void Calcula(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                 const QString&, calculation::TTipoDecimo) override
    {
        ++chamadas;
    }
};

class TFrmRescisaoTest : public leavetest::LeaveFormTest
{
protected:
    void SetUp() override
    {
        LeaveFormTest::SetUp();
        db::Transaction& t = tx();
        t.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                  "REG_PREV, VINCULO_DIRF) values (1, 'EFETIVO', '1 - PERMANENTE', 'S', '10', 'S', 1, 'N', '1', 1)");
        leavetest::pessoa(t, 7, QStringLiteral("MARIA DA SILVA"));
        leavetest::pessoa(t, 8, QStringLiteral("JOSE SOUZA"));
        leavetest::vinculo(t, 1, "0000123", 7, "2019-03-10");
        leavetest::vinculo(t, 2, "0000456", 8, "2023-06-01");
        t.execute("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2024-03-20' where MATRICULA = '0000123'");
        t.execute("update PARAMS_SYSTEM set COMP_ABERTA = '202404'");
        dm.commitRetaining();
    }
    TFrmRescisao* abrir()
    {
        registers::forms::RegisterEnv e = env(QStringLiteral("CE"), QStringLiteral("T236730"));
        e.context.question = &respostas;
        e.pesquisa = &pesquisa;
        auto* f = keep(new TFrmRescisao(e));
        f->motores = calculation::Motores{[this](calculation::ContextoCalculo&) { return motor(); },
                                          [this](calculation::ContextoCalculo&) { return motor(); }};
        f->abrirCalculo = [this](std::int64_t codigo, const leave::CompetenciaRescisao& c) {
            calculos << QStringLiteral("%1:%2/%3").arg(codigo).arg(c.ano, c.mes);
        };
        return f;
    }
    std::unique_ptr<calculation::CalculoFolha> motor()
    {
        ++recalculos;
        return std::make_unique<MotorNulo>();
    }
    static ds::Field& campo(TFrmRescisao* f, const char* nome)
    {
        return f->dataset(0)->fieldByName(QString::fromLatin1(nome));
    }
    static void digitaMatricula(TFrmRescisao* f, const QString& texto)
    {
        auto* e = qobject_cast<QLineEdit*>(f->control("MATRICULA"));
        e->setText(texto);
        emit e->textEdited(texto);
        emit e->editingFinished();
    }
    std::int64_t rescisao(const char* mat, const char* tipo, const char* aviso, const char* ano, const char* mes)
    {
        db::Query q(tx(), QStringLiteral("INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, "
                                         "TAVISOPREVIO, FERIAS_VENCIDAS, ANO_REF, MES_REF) VALUES "
                                         "(GEN_ID(GEN_RESCISAO_ID, 1), :M, '2024-03-20', '2019-03-10', :T, :A, 'S', "
                                         ":ANO, :MES) RETURNING CODIGO"));
        q.bind("M", QString::fromLatin1(mat)).bind("T", QString::fromLatin1(tipo)).bind("A", QString::fromLatin1(aviso));
        q.bind("ANO", QString::fromLatin1(ano)).bind("MES", QString::fromLatin1(mes));
        q.execute();
        q.next();
        const std::int64_t c = q.value(0).toInt();
        q.close();
        dm.commitRetaining();
        return c;
    }

    void evento(int codigo, const char* nome, const char* cprov, const char* tipo)
    {
        tx().execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, AC_PMSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                     "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, AC_QUIQUENIO, FALTAS, "
                     "AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, TIPOBASE, VALOR_FIXO, "
                     "FIXO, ORDEM, BASE_SALMIN) VALUES (:C, :N, 'N', 'S', 'N', 'N', 'S', 'N', 'S', 'S', :CP, 'N', 'N', "
                     "'N', 'N', 'N', 'N', '1', 'N', 'N', :T, 'M', '02', 'N', 'N', '001', 'N')",
                     {{"C", codigo}, {"N", QString::fromLatin1(nome)}, {"CP", QString::fromLatin1(cprov)},
                      {"T", QString::fromLatin1(tipo)}});
    }

    // The last message shown; none is a failure.
    QString ultima()
    {
        EXPECT_FALSE(sink.texts().isEmpty()) << "no message was shown";
        return sink.texts().isEmpty() ? QString() : sink.texts().last();
    }

    Respostas respostas;
    TDmPesquisa pesquisa{dm};
    QStringList calculos;
    int recalculos = 0;
};

TEST_F(TFrmRescisaoTest, SavesTheBondsDismissalAndTheDismissalMonthWhenNoCompetenceIsGiven)
{
    auto* f = abrir();
    EXPECT_EQ(nomeform, "RESCISAO");
    EXPECT_TRUE(f->dataset(0)->isEmpty());
    // No current record: the calculation is not opened.
    f->BtnCalcularRescisao->click();
    EXPECT_TRUE(calculos.isEmpty());

    f->BTNnovo->click();
    EXPECT_TRUE(gate.asks.isEmpty());   // no right asked inside the form
    EXPECT_EQ(campo(f, "FERIAS_VENCIDAS").asString(), "N");
    EXPECT_EQ(f->EAno->text(), "2024");
    EXPECT_EQ(f->CBMes_ref->currentText(), "04 - Abril");
    // F2 offers the bonds dismissed in the latest competence of the pay rows (none yet: empty).
    EXPECT_EQ(pesquisa.list("cdsFinDVincFuncDesligados").dataset->param("PRIV_COMP_INI").toString(), "");
    evento(1, "SALARIO BASE", "SB", "+");
    exec("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
         "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, "
         "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT '2024-03-01', '2024', '03', "
         "'t', 8, '0000456', CODIGO, 'SB', 'P', 'M', 'N', 1, 0, 'D', 'C', 'N', '1', 1, 1, 1, 0, 0, 0, 1, 1 "
         "FROM PROVENTOS WHERE CODIGO = 1");
    f->BTNCancelar->click();
    f->BTNnovo->click();
    const ds::Dataset* desligados = pesquisa.list("cdsFinDVincFuncDesligados").dataset;
    EXPECT_EQ(desligados->param("PRIV_COMP_INI").toString(), "2024-03");
    EXPECT_EQ(desligados->param("PRIV_COMP_FIM").toString(), "2024-03");
    digitaMatricula(f, "123");
    EXPECT_EQ(f->nameLabel("MATRICULA")->text(), "MARIA DA SILVA");
    EXPECT_EQ(f->LDataAdmiss->text(), "10/03/2019");
    f->CBBTIPO_RESC->setCurrentIndex(1);
    f->CBBT_Aviso->setCurrentIndex(1);
    f->EAno->clear();
    f->CBMes_ref->setCurrentIndex(-1);
    f->BTNSalvar->click();
    ASSERT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join("|").toStdString();
    EXPECT_EQ(committed("select TIPO || TAVISOPREVIO || ANO_REF || MES_REF || FERIAS_VENCIDAS || "
                        "cast(DATA_DESLIG as varchar(10)) || cast(DTA_ADMISS as varchar(10)) from RESCISAO")
                  .toString(),
              "22202403N2024-03-202019-03-10");
    EXPECT_EQ(f->LDataAdmiss->text(), "10/03/2019");
    EXPECT_EQ(f->historico()->recordCount(), 1);
    EXPECT_EQ(f->EAno->text(), "2024");
    EXPECT_EQ(f->CBMes_ref->currentText(), "03 - Março");
    grab(f, "rescisao.png");

    // A typed competence is stored whatever the dismissal; the calculation receives the record's.
    f->BTNeditar->click();
    f->EAno->setText("2024");
    f->CBMes_ref->setCurrentIndex(4);
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select ANO_REF || MES_REF from RESCISAO").toString(), "202405");
    f->BtnCalcularRescisao->click();
    EXPECT_EQ(calculos, QStringList{QStringLiteral("%1:2024/05").arg(campo(f, "CODIGO").value().toInt())});

    // "Gerar TRCT": a record saved and not computed since is not printed; once computed, the
    // rescission's bond and events, the competence on the screen.
    std::vector<leave::ParametrosTRCT> termos;
    f->gerarTRCT = [&termos](const leave::ParametrosTRCT& p) { termos.push_back(p); };
    f->EAno->setText("2024");
    f->CBMes_ref->setCurrentIndex(5);
    ASSERT_FALSE(f->BtnGerarTRCT->isHidden());
    f->BtnGerarTRCT->click();
    EXPECT_TRUE(termos.empty());
    EXPECT_TRUE(ultima().startsWith("A rescisão ainda não foi calculada")) << ultima().toStdString();
    const std::int64_t codigo = campo(f, "CODIGO").value().toInt();
    tx().execute("UPDATE RESCISAO SET DADOS_CALCULO = :D WHERE CODIGO = :C",
                 {{"D", leave::carimboCalculoRescisao(*leave::lerEntradasCalculoRescisao(tx(), codigo))},
                  {"C", codigo}});
    dm.commitRetaining();
    f->BtnGerarTRCT->click();
    ASSERT_EQ(termos.size(), 1u);
    EXPECT_EQ(termos[0].matricula, campo(f, "MATRICULA").asString().trimmed());
    EXPECT_EQ(termos[0].ano + termos[0].mes, "202406");
    EXPECT_EQ(termos[0].codPensao.has_value(), !campo(f, "COD_PENSAO").isNull());
}

TEST_F(TFrmRescisaoTest, ABondWithoutDismissalIsNotSaved)
{
    auto* f = abrir();
    f->BTNnovo->click();
    digitaMatricula(f, "456");
    f->CBBTIPO_RESC->setCurrentIndex(0);
    f->BTNSalvar->click();
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(sink.texts(), QStringList{leave::kMsgSemDataDesligamento});
    EXPECT_EQ(committed("select count(*) from RESCISAO").toInt(), 0);
}

// A new record starts with no notice type: the record shown before (an indemnified notice) does not
// pass its notice to a resignation saved after it. The dismissal date says where it is typed.
TEST_F(TFrmRescisaoTest, ANewRecordStartsWithoutTheNoticeOfTheRecordShownBefore)
{
    rescisao("0000123", "2", "2", "2024", "03");
    auto* f = abrir();
    f->resize(1366, 768);
    searchAnswer = db::Value(QStringLiteral("0000123"));
    f->BTNLocalizar->click();
    ASSERT_EQ(f->CBBT_Aviso->currentText(), "2 - Indenizado");

    f->BTNnovo->click();
    EXPECT_EQ(f->CBBT_Aviso->currentIndex(), -1);
    EXPECT_EQ(f->CBBTIPO_RESC->currentIndex(), -1);
    ASSERT_NE(f->LOrigemDeslig, nullptr);
    EXPECT_EQ(f->LOrigemDeslig->text(), leave::kOrigemDataDesligamento);
    EXPECT_TRUE(f->LOrigemDeslig->text().contains(QStringLiteral("Cadastros › Funcionários")));
    EXPECT_FALSE(f->LOrigemDeslig->isHidden());
    EXPECT_EQ(f->control("DATA_DESLIG")->toolTip(), leave::kOrigemDataDesligamento);
    digitaMatricula(f, "123");
    // The kind is required: a save without it names it and keeps the edit.
    f->BTNSalvar->click();
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Preencha o campo \"Tipo de Rescisão\"")});
    EXPECT_EQ(QApplication::focusWidget(), f->CBBTIPO_RESC);
    f->CBBTIPO_RESC->setCurrentIndex(0);   // "1 - Pedido de Demissão."
    grab(f, "rescisao-novo.png");
    f->resize(f->minimumSizeHint());
    grab(f, "rescisao-novo-estreita.png");
    f->resize(1366, 768);
    f->BTNSalvar->click();
    ASSERT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join("|").toStdString();
    // The notice is optional: the resignation is stored without one.
    EXPECT_EQ(committed("select count(*) from RESCISAO where TIPO = '1' and TAVISOPREVIO is null").toInt(), 1);
    EXPECT_EQ(f->CBBT_Aviso->currentIndex(), -1);
}

// The form names every complete acquisition period of the bond without a
// vacation registered by its dismissal, or registered in part with the days
// owed, those whose concession period ended marked in double; a period
// registered whole (in one record or in parts) drops out; none, nothing shown.
TEST_F(TFrmRescisaoTest, ThePeriodsDueByTheDismissalAreNamed)
{
    rescisao("0000123", "2", "2", "2024", "03");
    leavetest::ferias(tx(), 1, "0000123", 7, "2021-03-10", nullptr, nullptr, nullptr, 30);
    // A first part of 10 days of the period of 2022: the other 20 are owed.
    leavetest::ferias(tx(), 2, "0000123", 7, "2022-03-10", nullptr, nullptr, nullptr, 10);
    dm.commitRetaining();
    auto* f = abrir();
    f->resize(1366, 768);
    searchAnswer = db::Value(QStringLiteral("0000123"));
    f->BTNLocalizar->click();
    ASSERT_NE(f->LPeriodosVencidos, nullptr);
    EXPECT_FALSE(f->LPeriodosVencidos->isHidden());
    EXPECT_EQ(f->LPeriodosVencidos->text(),
              QStringLiteral("Períodos aquisitivos completos sem férias registradas, no todo ou em parte, até o "
                             "desligamento (pagos com \"Férias Vencidas\" marcado):\n"
                             "10/03/2019 a 09/03/2020 (em dobro: concessivo vencido em 09/03/2021)\n"
                             "10/03/2020 a 09/03/2021 (em dobro: concessivo vencido em 09/03/2022)\n"
                             "10/03/2022 a 09/03/2023 (20 dias; em dobro: concessivo vencido em 09/03/2024)\n"
                             "10/03/2023 a 09/03/2024"));
    grab(f, "rescisao-periodos-vencidos.png");

    // Every period registered, that of 2022 by its second part: nothing to name.
    for (int k = 0; k < 5; ++k)
        if (k != 2)
            leavetest::ferias(tx(), 10 + k, "0000123", 7, QDate(2019 + k, 3, 10).toString(Qt::ISODate).toLatin1().constData(),
                              nullptr, nullptr, nullptr, k == 3 ? 20 : 30);
    dm.commitRetaining();
    f->BTNLocalizar->click();
    EXPECT_TRUE(f->LPeriodosVencidos->isHidden());
    EXPECT_TRUE(f->LPeriodosVencidos->text().isEmpty());
}

// Under the combos the form says what the pair chosen pays where it differs
// from a dismissal without cause: a resignation with the notice indemnified
// (no notice, and how its discount is posted) and just cause (the rows paid);
// a record found shows it too.
TEST_F(TFrmRescisaoTest, TheKindAndNoticeChosenSayWhatIsPaid)
{
    rescisao("0000123", "3", "1", "2024", "03");
    auto* f = abrir();
    f->resize(1366, 768);
    ASSERT_NE(f->LRegraRescisao, nullptr);
    EXPECT_TRUE(f->LRegraRescisao->isHidden());
    f->BTNnovo->click();
    digitaMatricula(f, "123");
    struct Caso
    {
        int tipo, aviso;   // combo items
        const char* codigos;   // TIPO and TAVISOPREVIO, empty when nothing is said
    };
    const Caso casos[] = {{0, 1, "12"}, {0, 0, ""}, {0, 2, ""}, {1, 1, ""}, {3, 1, ""}, {2, 1, "32"}, {2, 0, "31"}};
    for (const Caso& c : casos) {
        f->CBBTIPO_RESC->setCurrentIndex(c.tipo);
        f->CBBT_Aviso->setCurrentIndex(c.aviso);
        SCOPED_TRACE((f->CBBTIPO_RESC->currentText() + " / " + f->CBBT_Aviso->currentText()).toStdString());
        const QString codigos = QString::fromLatin1(c.codigos);
        EXPECT_EQ(f->LRegraRescisao->isHidden(), codigos.isEmpty());
        if (!codigos.isEmpty())
            EXPECT_EQ(f->LRegraRescisao->text(), leave::textoRegraRescisao(codigos.left(1), codigos.mid(1)));
    }
    f->CBBTIPO_RESC->setCurrentIndex(0);
    f->CBBT_Aviso->setCurrentIndex(1);
    const QString demissao = f->LRegraRescisao->text();
    EXPECT_TRUE(demissao.contains(QStringLiteral("não recebe aviso prévio")));
    EXPECT_TRUE(demissao.contains(QStringLiteral("desconto de 30 dias de salário")));
    EXPECT_TRUE(demissao.contains(QStringLiteral("Movimentação › Manutenção da Folha")));
    // Shown and laid out, as the clerk sees it.
    f->show();
    QApplication::processEvents();
    grab(f, "rescisao-demissao-indenizado.png");
    EXPECT_LE(f->minimumSizeHint().width(), 1366);
    EXPECT_LE(f->minimumSizeHint().height(), 768);
    f->CBBTIPO_RESC->setCurrentIndex(2);
    const QString justaCausa = f->LRegraRescisao->text();
    for (const char* parte : {"saldo de salário", "\"Férias Vencidas\"", "não paga aviso prévio, 13º salário proporcional, férias proporcionais",
                              "adiantamento do 13º salário já pago é descontado"})
        EXPECT_TRUE(justaCausa.contains(QString::fromUtf8(parte))) << parte;
    QApplication::processEvents();
    grab(f, "rescisao-justa-causa.png");

    f->BTNCancelar->click();
    searchAnswer = db::Value(QStringLiteral("0000123"));
    f->BTNLocalizar->click();
    EXPECT_EQ(f->LRegraRescisao->text(), leave::textoRegraRescisao("3", "1"));
    EXPECT_FALSE(f->LRegraRescisao->isHidden());
}

TEST_F(TFrmRescisaoTest, DeleteAsksTwiceAndKeepsThePayRowsOnNo)
{
    const std::int64_t r = rescisao("0000123", "2", "2", "2024", "03");
    auto* f = abrir();
    searchAnswer = db::Value(QStringLiteral("0000123"));
    f->BTNLocalizar->click();
    ASSERT_EQ(campo(f, "CODIGO").value().toInt(), r);
    EXPECT_EQ(f->CBBTIPO_RESC->currentIndex(), 1);
    EXPECT_EQ(f->CBBT_Aviso->currentIndex(), 1);

    respostas.respostas = {false};
    f->BTNExcluir->click();
    EXPECT_EQ(committed("select count(*) from RESCISAO").toInt(), 1);
    respostas.respostas = {true, false};
    f->BTNExcluir->click();
    EXPECT_EQ(respostas.perguntas, (QStringList{leave::kPerguntaExcluirRescisao, leave::kPerguntaExcluirRescisao,
                                                leave::kPerguntaExcluirEventosRescisao}));
    EXPECT_EQ(respostas.titulos.value(0), "Atenção");
    EXPECT_EQ(committed("select count(*) from RESCISAO").toInt(), 0);
    EXPECT_EQ(recalculos, 0);
    EXPECT_TRUE(f->dataset(0)->isEmpty());
}

TEST_F(TFrmRescisaoTest, CodesOutsideTheCombosSelectNone)
{
    rescisao("0000123", "7", "2", "2024", "13");
    rescisao("0000123", "1", "9", "2024", "02");
    auto* f = abrir();
    searchAnswer = db::Value(QStringLiteral("0000123"));
    f->BTNLocalizar->click();
    ASSERT_TRUE(f->dataset(0)->locate("TIPO", QStringLiteral("7")));
    f->exibedados();
    EXPECT_EQ(f->CBBTIPO_RESC->currentIndex(), -1);
    EXPECT_EQ(f->CBBT_Aviso->currentIndex(), 1);
    EXPECT_EQ(f->CBMes_ref->currentIndex(), -1);
    ASSERT_TRUE(f->dataset(0)->locate("TIPO", QStringLiteral("1")));
    f->exibedados();
    EXPECT_EQ(f->CBBTIPO_RESC->currentIndex(), 0);
    EXPECT_EQ(f->CBBT_Aviso->currentIndex(), -1);
    EXPECT_EQ(f->CBMes_ref->currentText(), "02 - Fevereiro");
}

// A kind of rescission that contradicts the bond's dismissal code is refused on save as on "Calcular",
// with the same message, which says where each is changed; the record stays in edit with what was
// typed, and nothing is stored.
TEST_F(TFrmRescisaoTest, AKindThatContradictsTheDismissalCodeIsRefusedOnSaveAndNothingTypedIsLost)
{
    exec("update VINCULOS_FUNCIONARIO set COD_DESLIG = '11' where MATRICULA = '0000123'");
    dm.commitRetaining();
    auto* f = abrir();
    f->BTNnovo->click();
    digitaMatricula(f, "123");
    f->CBBTIPO_RESC->setCurrentIndex(0);   // "1 - Pedido de Demissão."
    f->CBBT_Aviso->setCurrentIndex(1);
    f->EAno->setText("2024");
    f->CBMes_ref->setCurrentIndex(2);
    f->BTNSalvar->click();
    EXPECT_TRUE(f->dataset(0)->isEditing());
    const QString mensagem = ultima();
    EXPECT_EQ(mensagem, leave::divergenciaTipoCausa("1", "11"));
    for (const char* parte : {"\"1 - Pedido de Demissão.\"", "código de desligamento 11",
                              "Movimentação › Rescisão de Contrato", "\"Cód. Desligamento\"",
                              "Cadastros › Funcionários"})
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(parte))) << parte;
    EXPECT_EQ(committed("select count(*) from RESCISAO").toInt(), 0);
    EXPECT_EQ(campo(f, "MATRICULA").asString().trimmed(), "0000123");
    EXPECT_EQ(f->CBBTIPO_RESC->currentIndex(), 0);
    EXPECT_EQ(f->CBBT_Aviso->currentIndex(), 1);
    EXPECT_EQ(f->EAno->text(), "2024");
    EXPECT_EQ(f->CBMes_ref->currentIndex(), 2);

    // The kind the code asks for is stored; turning a stored record to the other kind is refused and
    // leaves it as stored.
    f->CBBTIPO_RESC->setCurrentIndex(1);
    f->BTNSalvar->click();
    ASSERT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join("|").toStdString();
    EXPECT_EQ(committed("select TIPO from RESCISAO").toString(), "2");
    f->BTNeditar->click();
    f->CBBTIPO_RESC->setCurrentIndex(0);
    f->BTNSalvar->click();
    EXPECT_TRUE(f->dataset(0)->isEditing());
    EXPECT_EQ(ultima(), leave::divergenciaTipoCausa("1", "11"));
    EXPECT_EQ(committed("select TIPO from RESCISAO").toString(), "2");
}

// The TRCT ("Gerar TRCT") and the term (the calculation's "&Imprimir") are printed only from the rows of
// the rescission as it stands: not for a record saved and not computed since, nor after a change of its
// notice or of the bond's dismissal date, each named; "Calcular" makes them printable again.
TEST_F(TFrmRescisaoTest, TheTRCTAndTheTermOfARescissionChangedSinceItsCalculationAreNotPrinted)
{
    evento(1, "SALARIO BASE", "SB", "+");
    evento(3, "13 PROPORCIONAL", "DP", "+");
    evento(5, "FERIAS PROPORCIONAIS", "FP", "+");
    evento(6, "TERCO PROPORCIONAL", "TP", "+");
    exec("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
         "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
         "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) VALUES ('2024-03-01', "
         "'2024', '03', 't', 7, '0000123', 1, 'SB', 'P', 'M', 'N', 20, 3000, 2000, 'D', 'N', 'N', '1', 1, 1, 1, 0, "
         "0, 0, 1, 1)");
    dm.commitRetaining();
    auto* f = abrir();
    std::vector<leave::ParametrosTRCT> termos;
    f->gerarTRCT = [&termos](const leave::ParametrosTRCT& p) { termos.push_back(p); };
    f->BTNnovo->click();
    digitaMatricula(f, "123");
    f->CBBTIPO_RESC->setCurrentIndex(1);
    f->CBBT_Aviso->setCurrentIndex(0);
    f->EAno->setText("2024");
    f->CBMes_ref->setCurrentIndex(2);
    f->BTNSalvar->click();
    ASSERT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join("|").toStdString();
    const std::int64_t codigo = campo(f, "CODIGO").value().toInt();
    f->BtnGerarTRCT->click();
    EXPECT_TRUE(termos.empty());
    EXPECT_EQ(ultima(), leave::recusaImpressaoRescisao(tx(), codigo, leave::kDocumentoTRCT));
    EXPECT_TRUE(ultima().contains("o TRCT não foi impresso")) << ultima().toStdString();

    TFrmTermoRescisao c(dm, codigo, {"2024", "03"}, "ADMIN", &sink);
    const calculation::FabricaCalculo nulo = [](calculation::ContextoCalculo&) {
        return std::unique_ptr<calculation::CalculoFolha>(std::make_unique<MotorNulo>());
    };
    c.motores = calculation::Motores{nulo, nulo};
    int impressos = 0;
    c.mostrarRelatorio = [&](const report::Report&, const report::DataSource&) { ++impressos; };
    c.BtnImprimir->click();
    EXPECT_EQ(impressos, 0);
    EXPECT_TRUE(ultima().contains("o termo de rescisão não foi impresso")) << ultima().toStdString();

    // Computed: both print.
    c.BtnCalcular->click();
    c.BtnImprimir->click();
    EXPECT_EQ(impressos, 1);
    f->BtnGerarTRCT->click();
    EXPECT_EQ(termos.size(), 1u);

    // The notice changed on the register, after the calculation: neither prints, and the change is named.
    f->BTNeditar->click();
    f->CBBT_Aviso->setCurrentIndex(1);
    f->BTNSalvar->click();
    ASSERT_FALSE(f->dataset(0)->isEditing()) << sink.texts().join("|").toStdString();
    f->BtnGerarTRCT->click();
    EXPECT_EQ(termos.size(), 1u);
    const QString recusa = ultima();
    for (const char* parte : {"A rescisão mudou depois do último cálculo",
                              "O tipo de aviso prévio passou de \"1 - Trabalhado\" para \"2 - Indenizado\"",
                              "o TRCT não foi impresso", "\"Calcular Rescisão\" › \"Calcular\""})
        EXPECT_TRUE(recusa.contains(QString::fromUtf8(parte))) << parte << " in " << recusa.toStdString();
    c.BtnImprimir->click();
    EXPECT_EQ(impressos, 1);
    EXPECT_TRUE(ultima().contains("o termo de rescisão não foi impresso"));

    // Computed again: both print; a later change of the bond's dismissal date stops them again.
    c.BtnCalcular->click();
    c.BtnImprimir->click();
    EXPECT_EQ(impressos, 2);
    f->BtnGerarTRCT->click();
    EXPECT_EQ(termos.size(), 2u);
    exec("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2024-03-18' where MATRICULA = '0000123'");
    dm.commitRetaining();
    f->BtnGerarTRCT->click();
    c.BtnImprimir->click();
    EXPECT_EQ(termos.size(), 2u);
    EXPECT_EQ(impressos, 2);
    EXPECT_TRUE(ultima().contains(
        QStringLiteral("A data de desligamento do vínculo passou de 20/03/2024 para 18/03/2024")))
        << ultima().toStdString();
}

// The calculation form: the month's rows and totals, a run through the
// chooser, and the term handed to the preview.
TEST_F(TFrmRescisaoTest, CalculationFormShowsRunsAndPrints)
{
    db::Transaction& t = tx();
    const char* eventos[][4] = {{"1", "SALARIO BASE", "SB", "+"},      {"2", "AVISO PREVIO", "AV", "+"},
                                {"3", "13 PROPORCIONAL", "DP", "+"},   {"4", "13 PROPORCIONAL II", "DP", "+"},
                                {"5", "FERIAS PROPORCIONAIS", "FP", "+"}, {"6", "TERCO PROPORCIONAL", "TP", "+"},
                                {"7", "INSS", "IN", "-"}};
    for (const auto& e : eventos)
        evento(QString::fromLatin1(e[0]).toInt(), e[1], e[2], e[3]);
    auto folha = [&](int evento, const char* cprov, const char* tp, const char* pro, const char* dsp) {
        t.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                  "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                  "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                  "VINCULO) VALUES ('2024-03-01', '2024', '03', 'teste', 7, '0000123', :E, :CP, :TP, 'M', 'N', 20, "
                  "1500, :VP, :VD, 'D', 'N', 'N', '1', 1, 1, 1, 0, 0, 0, 1, 1)",
                  {{"E", evento}, {"CP", QString::fromLatin1(cprov)}, {"TP", QString::fromLatin1(tp)},
                   {"VP", pro ? db::Value(*sys::Currency::parse(QString::fromLatin1(pro))) : db::Value()},
                   {"VD", dsp ? db::Value(*sys::Currency::parse(QString::fromLatin1(dsp))) : db::Value()}});
    };
    folha(1, "SB", "P", "20658.34", nullptr);
    folha(7, "IN", "D", nullptr, "75");
    dm.commitRetaining();
    const std::int64_t r = rescisao("0000123", "2", "1", "2024", "03");

    TFrmTermoRescisao c(dm, r, {"2024", "03"}, "ADMIN", &sink);
    MotorNulo* motor = nullptr;
    const calculation::FabricaCalculo nulo = [&](calculation::ContextoCalculo&) {
        auto m = std::make_unique<MotorNulo>();
        motor = m.get();
        return std::unique_ptr<calculation::CalculoFolha>(std::move(m));
    };
    c.motores = calculation::Motores{nulo, nulo};
    QStringList escolhas;
    c.escolherEvento = [&](const QString& nome, const std::vector<leave::EventoRescisao>& eventos) {
        escolhas << nome;
        return eventos.back().codigo;
    };
    report::Report impresso;
    int linhasImpressas = -1;
    c.mostrarRelatorio = [&](const report::Report& rep, const report::DataSource& d) {
        impresso = rep;
        linhasImpressas = d.rowCount();
    };
    c.show();
    EXPECT_EQ(c.windowTitle(), "Termo de Rescisão");
    EXPECT_EQ(c.EFunc->text(), "0000123");
    EXPECT_EQ(c.Lfunc->text(), "MARIA DA SILVA");
    EXPECT_EQ(c.DBGProv->rowCount(), 2);
    // The totals as the TRCT prints its amounts.
    EXPECT_EQ(c.Ltotprov->text(), "20.658,34");
    EXPECT_EQ(c.Ltotdesp->text(), "75,00");
    EXPECT_EQ(c.Ltotal->text(), "20.583,34");

    c.BtnCalcular->click();
    EXPECT_EQ(escolhas, QStringList{"13º Salário Proporcional"});
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(c.DBGProv->rowCount(), 5);   // SB, IN, DP (the second event), FP, TP
    EXPECT_EQ(committed("select CD_PROVENTO from FOLHA where CPROV = 'DP'").toInt(), 4);
    grab(&c, "termo_rescisao.png");

    c.BtnImprimir->click();
    EXPECT_EQ(linhasImpressas, 2);   // rows without an amount are not listed
    EXPECT_EQ(impresso.title, "TERMO DE RESCISÃO DE CONTRATO");

    // No current rescission: the message, and no preview.
    linhasImpressas = -1;
    TFrmTermoRescisao vazio(dm, std::nullopt, {"2024", "03"}, "ADMIN", &sink);
    vazio.mostrarRelatorio = c.mostrarRelatorio;
    vazio.BtnImprimir->click();
    EXPECT_EQ(linhasImpressas, -1);
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), leave::kMsgNenhumaRescisao);
}

TEST(TFrmEveFeriasRescisao, TheCurrentRowIsTheChoice)
{
    leave::forms::TFrmEveFeriasRescisao d(QStringLiteral("13º Salário Proporcional"), {{3, "DP UM"}, {4, "DP DOIS"}});
    EXPECT_EQ(d.windowTitle(), "Eventos Rescisão");
    EXPECT_EQ(d.rotulo()->text(),
              "Existem mais de um evento cadastrado como 13º Salário Proporcional,\n selecione o evento desejado");
    EXPECT_EQ(d.escolhido(), 3);
    d.grid()->setCurrentCell(1, 0);
    EXPECT_EQ(d.escolhido(), 4);
}

} // namespace
