// The maintenance form's rules: the retroactive-change rule, the totals, the
// save sequence with its messages in order, and the operations on the
// embedded database with the real engines (one unit each).

#include "../calculation/MotorFixture.h"
#include "../employees/DependentesDb.h"

#include "payroll/ManutencaoProventos.h"

#include <gtest/gtest.h>

namespace manutencao_proventos_test {

using namespace payroll;
using calctest::M;
using calculation::PayRow;

namespace {

// Year and month are joined and compared as text with the latest competence, and only a strictly
// later one refuses. With "2024" and "01" the key is "202401": "202402" is greater and refuses,
// while an equal "202401" passes. A closing flag other than 'S', or an empty latest competence,
// lets the change through.
TEST(ManutencaoRegras, RetroactiveRuleComparesCompetencesAsText)
{
    struct Caso { const char* fecha; const char* max; const char* ano; const char* mes; bool recusa; };
    const Caso casos[] = {
        {"S", "202402", "2024", "01", true},
        {"N", "202402", "2024", "01", false},
        {"", "202402", "2024", "01", false},
        {"S", "202401", "2024", "01", false},
        {"S", "202413", "2024", "12", true},    // "13" sorts after "12"
        {"S", "202412", "2024", "13", false},
        {"S", "", "2024", "01", false},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(RetroativoRecusado(k.fecha, k.max, k.ano, k.mes), k.recusa) << k.fecha << k.max << k.mes;
}

TEST(ManutencaoRegras, RegistrationPaddedAndMonthNamed)
{
    // Zeros are added on the left up to seven characters; a longer registration, as in the next
    // check, comes back whole instead of being cut.
    EXPECT_EQ(MatriculaTela("123"), "0000123");
    EXPECT_EQ(MatriculaTela("12345678"), "12345678");
    EXPECT_EQ(MesCompetencia("03"), "03 - Março");
    EXPECT_EQ(MesCompetencia("13"), "13 - 13º Salário");
}

TEST(ManutencaoRegras, TotalsCountOnlyNetItemsAndSkipNulls)
{
    // A null pointer leaves the optional amount unset, which is not the same as zero, so the list
    // below can hold items that have no amount on either side.
    auto item = [](char tipo, const char* pro, const char* dsp, bool liquido) {
        ItemLista i;
        i.linha.tipoProv = QChar(tipo);
        if (pro)
            i.linha.vlTotalPro = M(pro);
        if (dsp)
            i.linha.vlTotalDsp = M(dsp);
        i.acumLiquido = liquido;
        return i;
    };
    const std::vector<ItemLista> itens = {
        item('P', "1000.00", nullptr, true),
        item('P', "500.00", nullptr, false),   // the payroll's historical flag says no
        item('P', nullptr, nullptr, true),     // a null amount
        item('D', nullptr, "120.50", true),
        item('D', "7.00", nullptr, true),      // a deduction's amount is read from VL_TOTAL_DSP only
        item('X', nullptr, "10.00", true),     // anything not 'P' deducts
    };
    // Earnings: 1000.00 counts, 500.00 is left out by its flag and the null adds nothing.
    // Deductions: 120.50 + 10.00 = 130.50, as the 7.00 sits in the earnings column of a 'D' item.
    // Net: 1000.00 - 130.50 = 869.50.
    const Totais t = TotaisLista(itens);
    EXPECT_EQ(t.proventos, M("1000.00"));
    EXPECT_EQ(t.descontos, M("130.50"));
    EXPECT_EQ(t.liquido, M("869.50"));
    EXPECT_EQ(ValorTela(M("1234567.891")), "1.234.567,89");
}

// ---------------------------------------------------------------- on the database

struct Perguntas
{
    // Texts are kept in the order asked, so a test can compare the whole list and catch a question
    // that is missing, repeated or out of place.
    QStringList feitas;
    QList<bool> respostas;   // answered in order; Yes when none left
    bool operator()(const QString&, const QString& texto)
    {
        feitas << texto;
        // Yes is the default, so a test that expects a stop at a question has to queue a false;
        // otherwise the save simply goes on.
        return respostas.isEmpty() ? true : respostas.takeFirst();
    }
};

struct Mensagens : data::MessageSink
{
    QStringList textos;
    QStringList titulos;
    using data::MessageSink::show;
    // The override stores title and text at the same index and drops the icon, so tests check
    // wording and order but not severity.
    void show(const QString& titulo, const QString& texto, Icon) override
    {
        titulos << titulo;
        textos << texto;
    }
};

class ManutencaoBanco : public ::testing::Test
{
protected:
    calctest::MotorFixture fx;
    Mensagens msgs;
    Perguntas perguntas;
    // One "registration/person" entry for each time the rules ask for a vacation entry to be
    // opened.
    QStringList ferias;
    const QString mat = QStringLiteral("0000011");

    // Starting state: bond 0000011 of ANA has an SB and an IN row, bond 0000022 of BETO has a
    // single SB row. Several tests depend on these counts, such as the one that deletes a bond's
    // last item. The commit makes this state the one a later rollback returns to.
    void SetUp() override
    {
        deptest::pessoa(fx.tx, 1, "ANA");
        deptest::pessoa(fx.tx, 2, "BETO", "11144477735");
        fx.vinculo(mat, 1, 1);
        fx.vinculo("0000022", 2, 1);
        fx.linha(mat, 1, {calctest::ev::SB, "30"});
        fx.linha(mat, 1, {calctest::ev::IN});
        fx.linha("0000022", 2, {calctest::ev::SB, "30"});
        fx.tx.commitRetaining();
    }

    // Builds the rules for competence 05/2024 with the real engines unless a test passes others.
    // The callbacks capture the fixture, so the returned object must not outlive it; a local in
    // the test body is destroyed first.
    std::unique_ptr<ManutencaoProventos> regras(const char* tipo = "N", calculation::TTipoDecimo td = calculation::tdNone,
                                                calculation::Motores motores = {&calculation::criarCalculadorFolha,
                                                                                &calculation::criarUCalculosFolha})
    {
        AmbienteManutencao a{FuncaoGeral::DbCtx{fx.tx, fx.env}, motores, QStringLiteral("ana"), false, &msgs, {}, {}};
        a.perguntar = [this](const QString& t, const QString& x) { return perguntas(t, x); };
        a.inserirFerias = [this](const QString& m, std::int64_t p) { ferias << m + "/" + QString::number(p); };
        // Date and time are fixed because the history text contains them and is compared
        // literally.
        a.hoje = [] { return QDate(2024, 5, 31); };
        a.agora = [] { return QTime(9, 5, 7); };
        return std::make_unique<ManutencaoProventos>(std::move(a),
                                                     calculation::FolhaManutencao{"2024", "05", tipo, td});
    }

    // A new item of the bond as the form fills it before saving.
    PayRow novo(int evento, const char* qtd = "1", const QString& m = QStringLiteral("0000011"), int pessoa = 1)
    {
        // The row has no code and no event letters: the save assigns the first, and the event's
        // own data supplies the rest. A test sets the base, REF or absence type itself when its
        // rule needs them.
        PayRow r;
        r.matricula = m;
        r.cdFunciona = pessoa;
        r.cdProvento = evento;
        r.quantidade = M(qtd);
        r.cdOrgao = r.cdUnidOrc = r.cdSetor = r.cdLota = r.cdFonte = r.cdDepto = r.cdCargo = 1;
        r.vinculo = 1;
        return r;
    }

    int contar(const char* sql, const QString& m = QStringLiteral("0000011"))
    {
        // The registration is bound only when the statement names :M, so the same helper serves
        // counts over a whole table. A SUM over no rows is null and reads as 0.
        const QString texto = QString::fromUtf8(sql);
        if (!texto.contains(QLatin1String(":M")))
            return int(db::scalar(fx.tx, texto).toInt());
        return int(db::scalar(fx.tx, texto, {{"M", m}}).toInt());
    }
    int linhas(const QString& m = QStringLiteral("0000011"))
    {
        return contar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M AND ANO_REF = '2024' AND MES_REF = '05'", m);
    }
};

TEST_F(ManutencaoBanco, RetroactiveRuleReadsTheLatestCompetenceAtEveryCheck)
{
    auto r = regras();
    // The parameter changes after the rules object was built, so the checks below pass only if it
    // is read again at each call.
    fx.tx.execute("UPDATE PARAMS_SYSTEM SET FECHA_FOLHA = 'S'");
    EXPECT_FALSE(r->retroativoRecusado(kTituloFuncionario));
    // Another operator opens June while the form stays open.
    fx.linha("0000022", 2, {calctest::ev::SB, "30", "0", nullptr, 'C', "2024", "06"});
    // The June row belongs to the other bond, so the latest competence is taken over the whole
    // payroll and not per registration.
    EXPECT_EQ(r->maxcomp(), "202406");
    EXPECT_TRUE(r->retroativoRecusado(kTituloFUNCIONARIO));
    // One message for three checks: the two that let the change through are silent, and the
    // refusal uses the title given by its caller.
    EXPECT_EQ(msgs.textos, QStringList{kMsgRetroativo});
    EXPECT_EQ(msgs.titulos, QStringList{kTituloFUNCIONARIO});
    fx.tx.execute("UPDATE PARAMS_SYSTEM SET FECHA_FOLHA = 'N'");
    EXPECT_FALSE(r->retroativoRecusado(kTituloFuncionario));
}

TEST_F(ManutencaoBanco, InsertWritesRowHistoryCountAndRecomputesInOneUnit)
{
    auto r = regras();
    PayRow item = novo(calctest::ev::PD);
    // With a quantity of 1, this base should come back as the computed total of 150, which shows
    // that the engine ran after the insert.
    item.baseCalculo = M("150");
    const ResultadoSalvar res = r->salvar(item, true, TipoOperacao::Insercao, false, 1);
    ASSERT_TRUE(res.salvo) << msgs.textos.join('|').toStdString();
    ASSERT_TRUE(res.codigo);
    const auto salvo = r->carga().linha(*res.codigo);
    // The row is read back from the database, since the letters checked below were not in the item
    // handed over; the save filled them in.
    ASSERT_TRUE(salvo);
    EXPECT_EQ(salvo->cprov, "PD");
    EXPECT_EQ(salvo->acao, QChar('D'));
    EXPECT_EQ(salvo->tipoProv, QChar('P'));
    EXPECT_EQ(salvo->operacao, QChar('M'));
    EXPECT_EQ(salvo->tipoDecimo, QChar('N'));
    EXPECT_EQ(salvo->usuario, "ana");
    EXPECT_EQ(salvo->vlTotalPro.value_or(M("0")), M("150"));   // the engine computed it
    db::Query h(fx.tx, "SELECT METADADOS, CAMPO_CHAVE, DESCRICAO_CAMPO, DESC_OPERACAO, HORA FROM HISTORICO_REGISTROS");
    h.execute();
    ASSERT_TRUE(h.next());
    // Three values, each padded with spaces to ten characters: the registration, then 1 and 1. The
    // spaces are part of the stored text, so this value is compared without trimming.
    EXPECT_EQ(h.value(0).toString(), "0000011   1         1         ");
    EXPECT_EQ(h.value(1).toString().trimmed(), "0000011");
    EXPECT_EQ(h.value(2).toString().trimmed(), "ANA");
    EXPECT_EQ(h.value(3).toString(),
              QStringLiteral("Inserção do Vínculo: %1 para o funcionário: 0000011 no dia: 31/05/2024 às: 09:05:07")
                  .arg(int(calctest::ev::PD)));
    EXPECT_EQ(contar("SELECT SUM(QTD) FROM CONTAGEM WHERE TIPO = 'INSERCAO' AND DESTINO = 'MOVFOLHA'"), 1);

    // Everything was committed together: another transaction sees the row.
    db::Transaction outra(fx.att);
    // A second transaction cannot see uncommitted work, so finding the row here proves that the
    // save committed by itself.
    EXPECT_EQ(db::scalar(outra, "SELECT COUNT(*) FROM FOLHA WHERE CODIGO = :C", {{"C", *res.codigo}}).toInt(), 1);
}

TEST_F(ManutencaoBanco, SaveStepsStopInOrderWithTheirMessages)
{
    // With repetition off on the events and in the parameters, a second SB is refused outright;
    // the next test turns the parameter on and gets a question instead.
    fx.tx.execute("UPDATE PROVENTOS SET PERMITE_REPETICAO = 'N'");
    fx.tx.execute("UPDATE PARAMS_SYSTEM SET PERMIT_DUPLIC_EVE = 'N', FALTA = '03', FRM_FERIAS_AUTOMATICO = 'S'");
    // A vacation third in February gives the UT case another month to ask about.
    fx.linha(mat, 1, {calctest::ev::UT, "1", "0", nullptr, 'C', "2024", "02"});
    fx.tx.commitRetaining();
    const int antes = linhas();
    auto r = regras();

    struct Caso
    {
        const char* nome;
        int evento;
        const char* qtd;
        std::optional<QString> ref;
        std::optional<QChar> falta;
        QList<bool> respostas;
        QStringList perguntas;
        QStringList mensagens;
        bool salvo;
    };
    // Each item breaks one rule, and the expected lists are complete, so a later step that still
    // ran would show up as an extra question or message. In the EC case REF 12 is below quantity
    // 13. In the UT case the single No ends the save without any message.
    const Caso casos[] = {
        {"duplicate refused", calctest::ev::SB, "30", {}, {}, {}, {}, {kMsgDuplicadoRecusado}, false},
        {"H/D missing", calctest::ev::FA, "1", {}, {}, {}, {}, {kMsgPreenchaHD}, false},
        {"H/D wrong", calctest::ev::PD, "1", {}, QChar('X'), {}, {}, {kMsgHDEntre}, false},
        {"vacation third asked once, No", calctest::ev::UT, "1", {}, {}, {false}, {kMsgTercoOutra}, {}, false},
        {"EC REF 12 quantity 13", calctest::ev::EC, "13", QStringLiteral("12"), {}, {}, {}, {kMsgConsignado}, false},
        {"DS in a normal payroll after the questions", calctest::ev::DS, "1", {}, {}, {}, {}, {kMsgDecimoForaDaFolha},
         false},
    };
    for (const Caso& k : casos) {
        // The recorders belong to the fixture and would otherwise carry texts over from the
        // previous case.
        msgs.textos.clear();
        perguntas.feitas.clear();
        perguntas.respostas = k.respostas;
        PayRow item = novo(k.evento, k.qtd);
        item.ref = k.ref;
        item.tipoFalta = k.falta;
        const ResultadoSalvar res = r->salvar(item, true, TipoOperacao::Insercao, true, 1);
        EXPECT_EQ(res.salvo, k.salvo) << k.nome;
        EXPECT_EQ(perguntas.feitas, k.perguntas) << k.nome;
        EXPECT_EQ(msgs.textos, k.mensagens) << k.nome;
        // This refusal also names the field to return to, so the form can put the cursor on it.
        if (k.evento == calctest::ev::EC)
            EXPECT_EQ(res.foco, "REF");
    }
    // No refused case may leave a row behind, nor reach the vacation entry that follows a saved
    // third.
    EXPECT_EQ(linhas(), antes);
    EXPECT_TRUE(ferias.isEmpty());
}

TEST_F(ManutencaoBanco, SaveGoesOnWhereTheRulesOnlyWarnOrAsk)
{
    fx.tx.execute("UPDATE PARAMS_SYSTEM SET PERMIT_DUPLIC_EVE = 'S', FRM_FERIAS_AUTOMATICO = 'S'");
    fx.linha(mat, 1, {calctest::ev::UT, "1", "0", nullptr, 'C', "2024", "02"});
    fx.tx.commitRetaining();
    auto r = regras();

    // A letter in REF is not tested.
    PayRow ec = novo(calctest::ev::EC, "13");
    // REF is compared with the quantity only when it is a number: "12" with 13 was refused in the
    // previous test, "12A" with 13 is saved.
    ec.ref = QStringLiteral("12A");
    ec.baseCalculo = M("10");
    EXPECT_TRUE(r->salvar(ec, true, TipoOperacao::Insercao, false, 1).salvo) << msgs.textos.join('|').toStdString();

    // A number of instalments not below the quantity is saved.
    PayRow ec24 = novo(calctest::ev::EC, "13");
    ec24.ref = QStringLiteral("24");
    ec24.baseCalculo = M("10");
    EXPECT_TRUE(r->salvar(ec24, true, TipoOperacao::Insercao, false, 1).salvo) << msgs.textos.join('|').toStdString();
    // The first EC raised no question because the payroll had none yet; the second finds the
    // first, and the default Yes lets it through.
    EXPECT_EQ(perguntas.feitas, QStringList{kMsgDuplicadoPergunta});   // the second EC of the payroll
    perguntas.feitas.clear();

    // A salary of 31 days warns and is saved; a second SB is asked (repetition allowed).
    msgs.textos.clear();
    PayRow sb = novo(calctest::ev::SB, "31");
    EXPECT_TRUE(r->salvar(sb, true, TipoOperacao::Insercao, true, 1).salvo);
    EXPECT_EQ(msgs.textos, QStringList{kMsgDiasSalario});
    EXPECT_EQ(perguntas.feitas, QStringList{kMsgDuplicadoPergunta});

    // The vacation third: asked about the other month once, then the vacation entry offered.
    perguntas.feitas.clear();
    PayRow ut = novo(calctest::ev::UT);
    EXPECT_TRUE(r->salvar(ut, true, TipoOperacao::Insercao, true, 1).salvo);
    // Order matters: the question about February comes before the row is written, the vacation
    // offer after. There is no duplicate question, because the earlier UT row is in another month.
    EXPECT_EQ(perguntas.feitas, (QStringList{kMsgTercoOutra, kMsgInserirFerias}));
    EXPECT_EQ(ferias, QStringList{"0000011/1"});
}

TEST_F(ManutencaoBanco, ThirteenthItemAskedAboutTheOtherMonthThenRefusedOutsideAThirteenthPayroll)
{
    fx.linha(mat, 1, {calctest::ev::DS, "1", "0", nullptr, 'C', "2024", "02", 'N'});
    // The February row is marked as an advance directly in the table, so that it matches the type
    // of thirteenth these rules are opened with.
    fx.tx.execute("UPDATE FOLHA SET TIPODECIMO = 'A' WHERE CPROV = 'DS'");
    fx.tx.commitRetaining();
    auto r = regras("N", calculation::tdAdiantamento);
    PayRow ds = novo(calctest::ev::DS);
    // The default Yes passes the question about February, and the save still stops because the
    // payroll type is 'N'. The answer cannot override that refusal.
    EXPECT_FALSE(r->salvar(ds, true, TipoOperacao::Insercao, true, 1).salvo);
    EXPECT_EQ(perguntas.feitas, QStringList{kMsgDecimoAdiantamentoOutra});
    EXPECT_EQ(msgs.textos, QStringList{kMsgDecimoForaDaFolha});
}

TEST_F(ManutencaoBanco, ThirteenthAdvanceTypedForADismissedBondIsRefused)
{
    // Dismissed (or with a rescission) by the competence's end: refused, as the generation leaves it out.
    struct Caso
    {
        const char* deslig;        // the bond's DATA_DESLIG; null: none
        const char* rescisao;      // a rescission's DATA_DESLIG received in 05/2024; null: none
        const char* recusa;        // a part of the refusal; null: saved
    } casos[] = {
        {"2024-05-20", nullptr, "desligado em 20/05/2024"},
        {"2024-04-30", nullptr, "desligado em 30/04/2024"},
        {nullptr, "2024-06-10", "tem rescisão na competência 05/2024"},
        {"2024-06-01", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    // The limit is the last day of May: 20/05 and 30/04 refuse, 01/06 does not. The rescission
    // case refuses although its date is 10/06, because the rescission's own competence is 05/2024.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.deslig ? c.deslig : "-") + " " + (c.rescisao ? c.rescisao : "-"));
        // A saved case commits its rows, so each round clears the 'D' payroll and the rescissions
        // before setting its own; the row counts below then refer to this case alone.
        fx.tx.execute("DELETE FROM FOLHA WHERE TIPOFOLHA = 'D'");
        fx.tx.execute("DELETE FROM RESCISAO");
        // An empty value writes null, which also removes the dismissal date left by the previous
        // case.
        fx.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D WHERE MATRICULA = :M",
                      {{"D", c.deslig ? db::Value(QDate::fromString(c.deslig, Qt::ISODate)) : db::Value()}, {"M", mat}});
        if (c.rescisao)
            fx.tx.execute("INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, ANO_REF, MES_REF) "
                          "VALUES (1, :M, :D, '2020-01-02', '1', '2024', '05')",
                          {{"M", mat}, {"D", QDate::fromString(c.rescisao, Qt::ISODate)}});
        fx.tx.commitRetaining();
        msgs.textos.clear();
        auto r = regras("D", calculation::tdAdiantamento);
        PayRow ds = novo(calctest::ev::DS);
        const bool salvo = r->salvar(ds, true, TipoOperacao::Insercao, true, 1).salvo;
        const int dsLinhas = contar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M AND TIPOFOLHA = 'D'");
        if (c.recusa) {
            EXPECT_FALSE(salvo);
            EXPECT_EQ(dsLinhas, 0);
            ASSERT_EQ(msgs.textos.size(), 1);
            EXPECT_TRUE(msgs.textos[0].contains(QString::fromUtf8(c.recusa))) << msgs.textos[0].toStdString();
            EXPECT_TRUE(msgs.textos[0].contains(QStringLiteral("O 13º proporcional é pago na rescisão.")));
        } else {
            EXPECT_TRUE(salvo) << msgs.textos.join(" | ").toStdString();
            EXPECT_GE(dsLinhas, 1);
        }
    }
}

TEST_F(ManutencaoBanco, OperatorNotLinkedToTheEventIsRefusedAlsoWhenEditing)
{
    fx.tx.execute("UPDATE PARAMS_SYSTEM SET ASSOCIAR_USUSARIO_EVENTO = 'S'");
    fx.tx.commitRetaining();
    auto r = regras();
    // An existing row saved as a change, not an insert: the check on the operator applies to both
    // paths. No link is created here for the operator "ana".
    PayRow item = r->carga().linhas(mat, r->folha()).front();
    EXPECT_FALSE(r->salvar(item, false, TipoOperacao::Alteracao, true, 1).salvo);
    EXPECT_EQ(msgs.textos, QStringList{calculation::kMsgEventoSemPermissao});
}

TEST_F(ManutencaoBanco, DeletingInssTakesTheIncomeTaxRowsAndRecomputes)
{
    auto r = regras();
    const std::int64_t ir = fx.linha(mat, 1, {calctest::ev::IR});
    fx.tx.commitRetaining();
    std::vector<PayRow> rows = r->carga().linhas(mat, r->folha());
    const auto in = std::find_if(rows.begin(), rows.end(), [](const PayRow& p) { return p.cprov == "IN"; });
    // The iterator is dereferenced next, so the test must stop here if the IN row is absent.
    ASSERT_NE(in, rows.end());
    const std::optional<QString> proximo = r->excluir(*in);
    ASSERT_TRUE(proximo) << msgs.textos.join('|').toStdString();
    // The result is the registration to show next. The SB row remains, so the form stays on the
    // same bond; an empty result would mean that the deletion failed.
    EXPECT_EQ(*proximo, mat);
    // Only the IN row was passed in; the IR row goes with it.
    EXPECT_EQ(db::scalar(fx.tx, "SELECT COUNT(*) FROM FOLHA WHERE CODIGO = :C", {{"C", ir}}).toInt(), 0);
    EXPECT_EQ(db::scalar(fx.tx, "SELECT COUNT(*) FROM FOLHA WHERE CODIGO = :C", {{"C", *in->codigo}}).toInt(), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HISTORICO_REGISTROS WHERE DESC_OPERACAO STARTING WITH 'Exclusão do Vínculo: '"),
              1);
    // Two rows are gone, but the history and the counter record one deletion, the one the operator
    // asked for.
    EXPECT_EQ(contar("SELECT SUM(QTD) FROM CONTAGEM WHERE TIPO = 'EXCLUSAO'"), 1);
    // The SB row was recomputed (the engine ran on the bond).
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M AND CPROV = 'SB' AND VL_TOTAL_PRO > 0"), 1);
}

TEST_F(ManutencaoBanco, DeletingTheLastItemMovesToTheCompetencesFirstBondAndRecomputesIt)
{
    auto r = regras();
    const PayRow so = r->carga().linhas("0000022", r->folha()).front();
    const std::optional<QString> proximo = r->excluir(so);
    ASSERT_TRUE(proximo);
    // Bond 0000022 has no rows left, so the answer moves to 0000011, whose SB row then gets a
    // total from the recomputation.
    EXPECT_EQ(*proximo, mat);
    EXPECT_EQ(linhas("0000022"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = :M AND CPROV = 'SB' AND VL_TOTAL_PRO > 0"), 1);
}

TEST_F(ManutencaoBanco, FailingRecomputationLeavesEveryRowAsBefore)
{
    // An engine whose added row names an organ that does not exist.
    struct Quebra : calculation::CalculoFolha
    {
        calculation::ContextoCalculo& c;
        explicit Quebra(calculation::ContextoCalculo& ctx) : c(ctx) {}
        void Calcula(const QString& ano, const QString& mes, const QString& p, const QString& m, const QString&,
                     const QString&, const QString&, calculation::TTipoDecimo) override
        {
            calculation::BondOfRow b;
            b.cdFunciona = p.toLongLong();
            // The engine itself succeeds; the failure comes when the added row is written, after
            // the operator's own change has already been made in the same unit.
            b.orgao = 999;
            b.unidOrc = b.setor = b.lotacao = b.fonte = b.departamento = b.cargo = b.vinculo = 1;
            PayRow novo = calculation::newPayRow({m, ano, mes, QChar('N')}, QChar('N'), b, calctest::ev::IR, "IR",
                                                 "x", QDate(2024, 5, 31));
            c.folha.add(novo);
        }
    };
    calculation::Motores quebra;
    // Both engine slots get the broken one, so the test does not depend on which of them the rules
    // choose.
    quebra.novo = quebra.antigo = [](calculation::ContextoCalculo& c) { return std::make_unique<Quebra>(c); };
    auto r = regras("N", calculation::tdNone, quebra);
    // With an IR row present, the deletion below removes two rows before it fails, and both have
    // to come back.
    fx.linha(mat, 1, {calctest::ev::IR});
    fx.tx.commitRetaining();
    // Whole rows are compared, not counts, so a changed amount or letter would fail as well. The
    // snapshot is taken after the commit, which is the state the rollback must restore.
    const auto antes = fx.folha(mat);
    const int historicos = contar("SELECT COUNT(*) FROM HISTORICO_REGISTROS");

    PayRow item = novo(calctest::ev::PD);
    EXPECT_FALSE(r->salvar(item, true, TipoOperacao::Insercao, true, 1).salvo);
    EXPECT_EQ(fx.folha(mat), antes);
    ASSERT_FALSE(msgs.textos.isEmpty());

    const auto in = std::find_if(antes.begin(), antes.end(), [](const PayRow& p) { return p.cprov == "IN"; });
    EXPECT_FALSE(r->excluir(*in));
    EXPECT_EQ(fx.folha(mat), antes);

    EXPECT_FALSE(r->calcular(antes.front()).ok);
    EXPECT_EQ(fx.folha(mat), antes);
    // History and counter are written in the same unit as the rows, so they must vanish with it on
    // all three failed operations.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HISTORICO_REGISTROS"), historicos);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTAGEM"), 0);
}

TEST_F(ManutencaoBanco, CalcularRecomputesAndAnswersTheRowOfGreatestEvent)
{
    auto r = regras();
    const auto rows = r->carga().linhas(mat, r->folha());
    const auto res = r->calcular(rows.front());
    ASSERT_TRUE(res.ok);
    ASSERT_TRUE(res.codigo);
    // Expected value taken straight from the table after the recomputation, which may itself have
    // added rows.
    const std::int64_t maior =
        db::scalar(fx.tx, "SELECT MAX(CD_PROVENTO) FROM FOLHA WHERE MATRICULA = :M AND MES_REF = '05'", {{"M", mat}})
            .toInt();
    EXPECT_EQ(r->carga().linha(*res.codigo)->cdProvento, maior);
}

TEST_F(ManutencaoBanco, ScreenOfABondInAHandfulOfStatements)
{
    fx.vinculo("0000033", 1, 1);   // ANA's second bond
    // The leave runs from 10 April to 10 June and so covers all of May, although it neither starts
    // nor ends in that month.
    fx.tx.execute("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                  "DATA_FINAL, FERIAS, MES_INI, ANO_INI, MES_FIM, ANO_FIM) VALUES (1, 1, '0000011', '01', 'LICENCA', "
                  "'2024-04-10', '2024-06-10', 'N', '04', '2024', '06', '2024')");
    fx.tx.execute("INSERT INTO FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM) "
                  "VALUES (1, 2, '0000022', '2023-01-01', '2023-12-31', '2024-05-02', '2024-05-31')");
    // The payroll's historical net flag wins over the current one.
    fx.tx.execute("INSERT INTO PROVENTOS_HISTORICOS (ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO) "
                  "VALUES ('2024', '05', 'N', :E, 'N')",
                  {{"E", int(calctest::ev::IN)}});
    // Amounts are written by hand and no engine runs, so the totals below come only from these
    // values and the net flags.
    fx.tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 2000 WHERE CPROV = 'SB'");
    fx.tx.execute("UPDATE FOLHA SET VL_TOTAL_DSP = 150 WHERE CPROV = 'IN'");
    fx.tx.commitRetaining();
    auto r = regras();
    // The counter keeps growing over the object's life, so the cost of one screen is the
    // difference. Exactly five statements are expected, so a query made once per item would fail
    // the test.
    const int antes = r->carga().comandos();
    const TelaVinculo t = r->carga().vinculo(mat, r->folha());
    EXPECT_EQ(r->carga().comandos() - antes, 5);
    ASSERT_TRUE(t.vinculo);
    EXPECT_EQ(t.vinculo->nome, "ANA");
    EXPECT_EQ(t.vinculo->vinculos, 2);
    EXPECT_EQ(t.observacao.texto, "LICENCA");
    EXPECT_TRUE(t.observacao.comDatas);
    EXPECT_EQ(t.itens.size(), 2u);
    EXPECT_EQ(t.totais.proventos, M("2000"));
    // The 150 of IN is listed but not deducted: the historical flag 'N' for this payroll takes it
    // out of the total.
    EXPECT_EQ(t.totais.descontos, M("0"));
    EXPECT_EQ(t.remuneracao, M("2000"));

    const TelaVinculo b = r->carga().vinculo("0000022", r->folha());
    EXPECT_EQ(b.observacao.texto, kMsgGozandoFerias);
    EXPECT_FALSE(b.observacao.comDatas);
    // An unknown registration gives a screen with no bond instead of an error, so callers must
    // test it before use.
    EXPECT_FALSE(r->carga().vinculo("0000099", r->folha()).vinculo);
}

TEST_F(ManutencaoBanco, ProposalByCategoryAndRefusalsInMonthThirteen)
{
    auto r = regras();
    auto ev = r->carga().evento(calctest::ev::PM);
    ASSERT_TRUE(ev);
    PayRow pm = novo(calctest::ev::PM);
    // The proposal edits the item in place: it fills the event's letters and replaces the base.
    r->propor(pm, *ev, true);
    EXPECT_EQ(pm.cprov, "PM");
    EXPECT_EQ(pm.baseCalculo, M("11"));

    PayRow sb = novo(calctest::ev::SB, "1");
    r->propor(sb, *r->carga().evento(calctest::ev::SB), true);
    // The typed quantity of 1 is overwritten by 30, just as the 5 typed for the vacation third
    // below becomes 1.
    EXPECT_EQ(sb.quantidade, M("30"));
    EXPECT_EQ(sb.baseCalculo, M("3000"));   // the post's salary (SALBASE '01', no level)

    // The vacation third, through the engine's leave routines: quantity 1, a base of its own.
    PayRow ut = novo(calctest::ev::UT, "5");
    r->propor(ut, *r->carga().evento(calctest::ev::UT), true);
    EXPECT_EQ(ut.quantidade, M("1"));
    EXPECT_TRUE(msgs.textos.isEmpty()) << msgs.textos.join('|').toStdString();

    // Engines, question and clock callbacks stay unset, so this proposal has to be refused without
    // calling any of them.
    AmbienteManutencao a{FuncaoGeral::DbCtx{fx.tx, fx.env}, {}, "ana", false, &msgs, {}, {}};
    ManutencaoProventos treze(std::move(a), {"2024", "13", "N", calculation::tdNone});
    PayRow de = novo(calctest::ev::DE);
    de.baseCalculo = M("7");
    treze.propor(de, *treze.carga().evento(calctest::ev::DE), true);
    EXPECT_EQ(msgs.textos, QStringList{kMsgNaoPermitido13});
    EXPECT_EQ(msgs.titulos, QStringList{kTituloErro});
    // A refusal leaves the typed base of 7 as it was, but the event's letters are still filled in.
    EXPECT_EQ(de.baseCalculo, M("7"));
    EXPECT_EQ(de.cprov, "DE");
    // The two spaces at the end belong to the message text and must be kept.
    EXPECT_EQ(kMsgNaoIncide13, QStringLiteral("Esse evento não incide no 13º.  "));
}

} // namespace

} // namespace manutencao_proventos_test
