// The pay-row audit report: which logged changes become report lines, how
// pay rows are identified and codes decorated, the filter form's choices and
// messages, and the printed report read back.

#include "ReportsFixture.h"

#include "access/reports/AlteracoesFolha.h"
#include "ui/CampoData.h"
#include "ui/TFrmMemoEditor.h"
#include "access/reports/TFrmfiltroRptAuditoria.h"
#include "data/AuditMoveWorker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace acesso;
using reports_fixture::missingInOrder;

namespace auditoria_test {

// The statements run from top to bottom, registers first, because later rows carry the codes of
// earlier ones: the two bonds point at organ 3, sector 1, post 1 and persons 1 and 2. Organs 3 and
// 5 have the numbers '07' and '09', different from their codes, so a test can tell which of the
// two was printed.
const char* const kCadastro[] = {
    "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (3, 'SECRETARIA DE SAUDE', '03', '07')",
    "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (5, 'SECRETARIA DE EDUCACAO', '05', '09')",
    "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'FUNDO DE SAUDE', 3, '01', '07')",
    "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, ATIVO) VALUES (1, 'SETOR ALFA', 3, 1, '001', 'S')",
    "INSERT INTO FONTE (CODIGO, NOME) VALUES (5, 'TESOURO')",
    "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (3, 'ADMINISTRACAO')",
    "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) VALUES (7, 'POSTO CENTRAL', 0, 3)",
    "UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('225125', 'MEDICO CLINICO') MATCHING (ID_CBO)",
    "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'MEDICO', '1', 5000, '225125', 'N')",
    "INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, VINCULO_DIRF) "
    "VALUES (1, 'EFETIVO', '1', 'S', '10', 'S', 1, 'N', 1)",
    "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, RG, "
    "ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, NACIONALIDADE, "
    "CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (1, 'JOÃO DA SILVA', '1980-01-01', '11111111111', 'R', '1', 'B', '1', '1', "
    "'1', '1', 'SSP', '2000-01-01', '1', '1', '1', 'S', 'M', 'B', '1', 'C', 'MAE')",
    "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, RG, "
    "ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, NACIONALIDADE, "
    "CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (2, 'MARIA SANTOS', '1980-01-01', '22222222222', 'R', '1', 'B', '1', '1', "
    "'1', '1', 'SSP', '2000-01-01', '1', '1', '1', 'S', 'F', 'B', '1', 'C', 'MAE')",
    "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
    "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
    "CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, "
    "DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (1, '0000001', 1, 1, 1, 3, 1, 1, 7, 3, 5, 40, 40, "
    "'2010-01-01', 'S', 'S', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')",
    "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
    "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
    "CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, "
    "DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (2, '0000002', 2, 1, 1, 3, 1, 1, 7, 3, 5, 40, 40, "
    "'2010-01-01', 'S', 'S', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')",
    "INSERT INTO PROVENTOS (CODIGO, NOME, TIPO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
    "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, ATIVO) VALUES "
    "(1, 'SALÁRIO BASE', 'P', '+', 'S', 'S', 'N', 'S', 'S', 'S', 'S', '01', 'S', 'S', 'S', 'S', 'N', '1', 'S')",
};

// Registers plus a small hand-written audit log. Each logged operation in SetUp stands for one
// rule of the report, and the expected lines at the end of the class are what is left after those
// rules.
class AuditoriaFolha : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the inserts below go into the databases it prepares.
        BaseRelatorios::SetUp();
        // The literals hold accented names such as JOÃO, so they are decoded as UTF-8 before they
        // reach the database.
        for (const char* sql : kCadastro)
            exec(QString::fromUtf8(sql));
        // Pay row 100 of May 2024 (bond 0000001): inserted by ANA, then changed twice.
        operacao(1, "ANA", QDateTime(QDate(2024, 5, 2), QTime(10, 0)), "I", "100",
                 {{"CODIGO", "", "100"}, {"MATRICULA", "", "0000001"}, {"CD_FUNCIONA", "", "1"},
                  {"CD_PROVENTO", "", "1"}, {"ANO_REF", "", "2024"}, {"MES_REF", "", "05"}, {"TIPOFOLHA", "", "N"},
                  {"QUANTIDADE", "", "30.000"}, {"VL_TOTAL_PRO", "", "1500.00"}, {"CD_ORGAO", "", "3"},
                  {"USUARIO", "", "ANA"}, {"REF", "", "30"}});
        // Two fields change but only the organ gives a line (a1), because REF is a column the
        // report does not show.
        operacao(2, "ANA", QDateTime(QDate(2024, 5, 3), QTime(9, 0)), "A", "100",
                 {{"CD_ORGAO", "3", "5"}, {"REF", "30", "31"}});
        // Same pattern: QUANTIDADE gives line a2 and USUARIO gives none.
        operacao(3, "ANA", QDateTime(QDate(2024, 5, 3), QTime(11, 0)), "A", "100",
                 {{"QUANTIDADE", "30.000", "15.000"}, {"USUARIO", "ANA", "ANA2"}});
        // Pay row 200 of April: read, then left out by the competence.
        operacao(4, "BETO", QDateTime(QDate(2024, 5, 2), QTime(8, 0)), "I", "200",
                 {{"CODIGO", "", "200"}, {"MATRICULA", "", "0000001"}, {"CD_PROVENTO", "", "1"}, {"ANO_REF", "", "2024"},
                  {"MES_REF", "", "04"}, {"TIPOFOLHA", "", "N"}, {"VL_TOTAL_PRO", "", "10.00"}});
        // Pay row 300 was created before the log: nothing identifies it.
        operacao(5, "BETO", QDateTime(QDate(2024, 5, 4), QTime(8, 0)), "A", "300", {{"QUANTIDADE", "1.000", "2.000"}});
        // Pay row 400 (bond 0000002, person 2) inserted before the period, changed in it.
        operacao(6, "BETO", QDateTime(QDate(2024, 4, 28), QTime(8, 0)), "I", "400",
                 {{"MATRICULA", "", "0000002"}, {"CD_FUNCIONA", "", "2"}, {"CD_PROVENTO", "", "1"},
                  {"ANO_REF", "", "2024"}, {"MES_REF", "", "05"}, {"TIPOFOLHA", "", "N"}});
        // The only change of pay row 400 inside May. Its bond, person and competence stand only in
        // the April insertion, so this line proves that the identity is looked up outside the
        // period asked for. That insertion carries nothing but identifying fields, so it gives no
        // line itself even when the period reaches back to April.
        operacao(7, "BETO", QDateTime(QDate(2024, 5, 4), QTime(9, 30)), "A", "400", {{"CD_LOTA2", "", "7"}});
        // After the period.
        operacao(8, "ANA", QDateTime(QDate(2024, 6, 10), QTime(9, 0)), "D", "100", {{"QUANTIDADE", "15.000", ""}});
    }

    // One changed field. An insertion leaves antigo empty and a deletion leaves novo empty.
    struct Dado
    {
        QString coluna, antigo, novo;
    };
    // Writes one operation as a header in LOG_OPERATIONS and one LOG_DATA row for each field, tied
    // together by IDLOGOPER. The moment is stored in two columns, the day in SYSTIME and the time
    // in HORA. The id must be new within a test: SetUp uses 1 to 8, so further operations need
    // other numbers.
    void operacao(int id, const QString& usuario, const QDateTime& quando, const QString& op, const QString& pk,
                  const std::vector<Dado>& dados)
    {
        // Far above the ids the main database's own triggers took for the registers above.
        execAudit("INSERT INTO LOG_OPERATIONS (IDLOGOPER, TABLE_NAME, OPERATION, USER_FOLHA, SYSTIME, HORA, PK1) "
                  "VALUES (:ID, 'FOLHA', :OP, :U, :D, :H, :PK)",
                  {{"ID", 100000 + id}, {"OP", op}, {"U", usuario}, {"D", quando.date()}, {"H", quando.time()}, {"PK", pk}});
        // The same offset as in the header is needed here, otherwise the fields would belong to no
        // operation or to another one.
        for (const Dado& d : dados)
            execAudit("INSERT INTO LOG_DATA (IDLOGOPER, COLUMN_NAME, OLD_VALUE, NEW_VALUE) VALUES (:ID, :C, :O, :N)",
                      {{"ID", 100000 + id}, {"C", d.coluna}, {"O", d.antigo}, {"N", d.novo}});
    }

    // Each row as "operator|operation|key|field|old|new".
    static QStringList resumo(const report::DataSource& d)
    {
        // Rows keep the order of the data source, so comparing two summaries checks the sorting as
        // well as the content.
        QStringList out;
        for (int i = 0; i < d.rowCount(); ++i) {
            QStringList campos;
            for (const char* c : {"USER_FOLHA", "OPERACAO", "PK", "CAMPO_NOME", "OLD_VALUE", "NEW_VALUE"})
                campos << report::keyText(d.value(i, QString::fromLatin1(c)));
            out << campos.join('|');
        }
        return out;
    }

    // The first letter tells the origin: i for ANA's insertion of pay row 100, a for her changes,
    // b for BETO's change of row 400. Organ codes are followed by the name, while the second
    // posting prints as the bare code 7 although LOTACAO 7 is registered. An insertion has nothing
    // between the last two bars but the new value.
    const QString i1 = "ANA|Inserção|100|Quantidade||30.000", i2 = "ANA|Inserção|100|Total do provento||1500.00",
                  i3 = "ANA|Inserção|100|Órgão||3-SECRETARIA DE SAUDE",
                  a1 = "ANA|Alteração|100|Órgão|3-SECRETARIA DE SAUDE|5-SECRETARIA DE EDUCACAO",
                  a2 = "ANA|Alteração|100|Quantidade|30.000|15.000", b1 = "BETO|Alteração|400|Segunda Lotação||7";
};

TEST_F(AuditoriaFolha, ChangesOfThePeriodBecomeLinesOfTheirPayRow)
{
    // The last argument chooses how organs print: false gives their codes, true their numbers, as
    // checked at the end of this test.
    AlteracoesFolha log(dm.IBTAuditoria, ctx(), false);
    const QDate maio1(2024, 5, 1), maio31(2024, 5, 31);
    // This counts the log records to be read, not the report lines: the same period gives 14
    // records and only seven lines. The form uses the figure as the maximum of its progress bar.
    EXPECT_EQ(log.contar(maio1, maio31), 14);
    std::vector<int> progresso;
    // The callback gets the running number of the record, once for each of the 14, so the last
    // call equals contar. The lines come out by operator first: BETO's row 200 of 2 May at 08:00
    // stands after ANA's changes of 3 May.
    const report::DataSource todas = log.ler(maio1, maio31, [&](int n) { progresso.push_back(n); });
    EXPECT_EQ(int(progresso.size()), 14);
    EXPECT_EQ(progresso.back(), 14);
    // Pay row 200 is read (another competence), pay row 300 is not (no insertion logged).
    EXPECT_EQ(resumo(todas), (QStringList{i1, i2, i3, a1, a2, "BETO|Inserção|200|Total do provento||10.00", b1}));
    // daEscolha works on lines already read and asks the database for nothing. The choice is year,
    // month, payroll type, registration and person; the last two restrict nothing when empty. Row
    // 200 drops out here because its month is 04.
    const report::DataSource maio = AlteracoesFolha::daEscolha(todas, {"2024", "05", "N", "", ""});
    EXPECT_EQ(resumo(maio), (QStringList{i1, i2, i3, a1, a2, b1}));
    // The pay row's identity comes from its insertion.
    EXPECT_EQ(report::keyText(maio.value(0, "MATRICULA")), "0000001");
    // The log holds only codes; the name is found in the person register.
    EXPECT_EQ(report::keyText(maio.value(0, "NOME")), "JOÃO DA SILVA");
    // Events print as code and name joined by a hyphen, the way organs do.
    EXPECT_EQ(report::keyText(maio.value(0, "NOME_EVENTO")), "1-SALÁRIO BASE");
    // Row 3 is a1, logged as day 3 May and time 09:00 in separate columns. The report joins both
    // into one moment.
    EXPECT_EQ(std::get<QDateTime>(maio.value(3, "SYSTIME")), QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
    // Row 5 is b1, whose person comes from the insertion of 28 April.
    EXPECT_EQ(report::keyText(maio.value(5, "NOME")), "MARIA SANTOS");

    // nome goes into the trace, so a failing case can be recognised among the others.
    struct Caso
    {
        const char* nome;
        AlteracoesFolha::Escolha escolha;
        QStringList esperado;
    };
    // The person matches by number, so "001" finds CD_FUNCIONA 1, while the registration is given
    // here with all its seven digits. An empty month matches no line at all, unlike an empty
    // registration or person.
    const Caso casos[] = {
        {"registration", {"2024", "05", "N", "0000002", ""}, {b1}},
        {"person", {"2024", "05", "N", "", "001"}, {i1, i2, i3, a1, a2}},
        {"other payroll type", {"2024", "05", "C", "", ""}, {}},
        {"empty month", {"2024", "", "N", "", ""}, {}},
    };
    // Every case filters the same set of lines read above, so daEscolha must leave its argument
    // unchanged.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(resumo(AlteracoesFolha::daEscolha(todas, c.escolha)), c.esperado);
    }

    // Empty dates are the zero date: an end alone covers everything up to it, a start alone nothing.
    EXPECT_EQ(resumo(log.ler(AlteracoesFolha::dataZero(), QDate(2024, 5, 2))),
              (QStringList{i1, i2, i3, "BETO|Inserção|200|Total do provento||10.00"}));
    // The end becomes the zero date, which lies before the start, so no day can fall in between.
    EXPECT_EQ(log.ler(maio1, AlteracoesFolha::dataZero()).rowCount(), 0);

    // An entity that numbers its organs prints their numbers in place of the codes.
    AlteracoesFolha numerado(dm.IBTAuditoria, ctx(), true);
    // The log has to be read again: the setting belongs to the object that reads, and organs are
    // decorated while reading. Row 3 is again a1, where organ 3 now prints 07 and organ 5 prints
    // 09.
    const report::DataSource n = AlteracoesFolha::daEscolha(numerado.ler(maio1, maio31), {"2024", "05", "N", "", ""});
    EXPECT_EQ(report::keyText(n.value(3, "OLD_VALUE")), "07-SECRETARIA DE SAUDE");
    EXPECT_EQ(report::keyText(n.value(3, "NEW_VALUE")), "09-SECRETARIA DE EDUCACAO");
    // None of the readings above, including the one that found nothing, may tell the user
    // anything; messages are left to the form.
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('\n').toStdString();
}

TEST(AlteracoesFolhaRegras, ColumnsShownAndOperations)
{
    // Fields that identify the pay row, such as the registration and the event, are already
    // printed on each line, so a change line for them is not wanted. USUARIO and REF are hidden
    // too, which is why operations 2 and 3 of the set-up give one line each.
    for (const char* c : {"CODIGO", "USUARIO", "REF", "MATRICULA", "CD_PROVENTO", "ANO_REF", "TIPOFOLHA", "DAT_GERAR"})
        EXPECT_FALSE(AlteracoesFolha::colunaMostrada(c)) << c;
    // Among the columns shown are some whose names resemble hidden ones, such as TIPOPROV beside
    // TIPOFOLHA, so the rule has to compare whole names.
    for (const char* c : {"CD_DEPTO", "QUANTIDADE", "VL_TOTAL_DSP", "CPROV", "ACAO", "DEP_IR", "CD_LOTA2", "CH_DIF",
                          "TIPOPROV", "VINCULO", "FIXO"})
        EXPECT_TRUE(AlteracoesFolha::colunaMostrada(c)) << c;
    // The log stores one letter for each operation; the report prints the word.
    EXPECT_EQ(AlteracoesFolha::operacao("A"), "Alteração");
    EXPECT_EQ(AlteracoesFolha::operacao("D"), "Exclusão");
    EXPECT_EQ(AlteracoesFolha::operacao("I"), "Inserção");
}

TEST(AlteracoesFolhaRegras, AValueClickedInTheLogsPreviewIsShownWholeInTheMemoWindow)
{
    // A new value longer than its column prints cut by the page; clicked, it shows whole.
    report::PlacedElement valor;
    valor.text = QStringLiteral("Órgão 12-SECRETARIA MUNICIPAL DE DESENVOLVIMENTO ECONÔMICO, TURISMO E INOVAÇÃO");
    QString mostrado;
    bool soLeitura = false;
    // The memo window is modal, so the call below does not return until it closes. The timer must
    // therefore be set beforehand: with a delay of zero it fires inside the window's own event
    // loop, reads what is shown and closes it. Capturing the locals by reference works because
    // they live until that call is over.
    QTimer::singleShot(0, [&] {
        // The cast gives null when the active window is of another class, and the assertion then
        // reports it instead of reading through a null pointer.
        auto* memo = qobject_cast<ui::TFrmMemoEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(memo, nullptr);
        mostrado = memo->Men->toPlainText();
        soLeitura = memo->Men->isReadOnly();
        // Closing ends the modal loop and lets mostrarTextoDoLog return. The text and the
        // read-only flag are copied first, while the window is still open.
        memo->close();
    });
    // Blocks until the timer's function has closed the window.
    TFrmfiltroRptAuditoria::mostrarTextoDoLog(valor);
    EXPECT_EQ(mostrado, valor.text);
    EXPECT_TRUE(soLeitura);
}

// Runs the real form over the log of the base class, but catches the report it would show, so that
// tests can look at its lines and layout.
class FiltroAuditoria : public AuditoriaFolha
{
protected:
    // The form's callbacks hold this fixture's address, so the form must not outlive the test.
    // Each test keeps it in a local variable.
    std::unique_ptr<TFrmfiltroRptAuditoria> abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        // The open competence, year and month in one text, gives the form its first choice: 2024
        // and May.
        c.comp_aberta = "202405";
        c.comp_aberta_normal = "202405";
        // Errors are gathered rather than thrown through the button's click, and the tests then
        // check that the list is empty.
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                // An exception_ptr cannot be read directly; throwing it again is how its text is
                // reached.
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        auto f = std::make_unique<TFrmfiltroRptAuditoria>(c);
        // Takes the place of the preview. Report and lines are copied, so they stay usable after
        // the click, and the counter tells a report that was shown from a click that showed none.
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) {
            relatorio = r;
            linhas = d;
            ++mostrados;
        };
        return f;
    }

    QStringList erros;
    // The last report shown and its lines. A click that shows nothing leaves the previous ones in
    // place, so mostrados must be checked before trusting them.
    report::Report relatorio;
    report::DataSource linhas;
    int mostrados = 0;
};

TEST_F(FiltroAuditoria, OkReadsThePeriodAndKeepsTheChosenPayroll)
{
    auto f = abrir();
    f->show();
    // The open competence and the first payroll type are preset.
    EXPECT_EQ(f->EAno->text(), "2024");
    // The index equals the month number, so May is 5 and index 0 is no month.
    EXPECT_EQ(f->CBMes_ref->currentIndex(), 5);
    // This stops the test if it fails, since the logged pay rows are all of type N and no later
    // expectation could hold.
    ASSERT_TRUE(f->CBBTIPOFOLHA->currentText().startsWith("N")) << f->CBBTIPOFOLHA->currentText().toStdString();
    // Only the competence, registration and person are offered.
    EXPECT_FALSE(f->CLBVinculo->isVisibleTo(f.get()));
    EXPECT_FALSE(f->CBBORDEM->isVisibleTo(f.get()));
    EXPECT_FALSE(f->CBF_AVANC->isVisibleTo(f.get()));
    EXPECT_FALSE(f->EOrg->isVisibleTo(f.get()));
    EXPECT_TRUE(f->EMatricula->isVisibleTo(f.get()));
    EXPECT_TRUE(f->EFuncionario->isVisibleTo(f.get()));
    // With the variable set to a folder, a picture of the form is saved there for checking by eye.
    // It has no effect on the result.
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        f->grab().save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/filtro_auditoria.png");

    // No date: said, nothing read.
    f->BTNOK->click();
    // value(0) gives an empty text when no message came, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(mensagens.textos.value(0), "Preencha os campos data inicial e final");
    EXPECT_EQ(mensagens.titulos.value(0), "Atenção");
    EXPECT_EQ(mostrados, 0);

    f->deInicio->setText("01/05/2024");
    f->deFim->setText("31/05/2024");
    f->BTNOK->click();
    ASSERT_EQ(mostrados, 1) << erros.join('\n').toStdString() << mensagens.textos.join('\n').toStdString();
    EXPECT_EQ(resumo(linhas), (QStringList{i1, i2, i3, a1, a2, b1}));
    // The form keeps all seven lines of the period; only the choice of competence brings the shown
    // report down to six. The extra one is row 200.
    EXPECT_EQ(f->cdsRelatorio.rowCount(), 7);
    // The bar runs over the 14 log records read, not over the lines.
    EXPECT_EQ(f->GProg->maximum(), 14);
    EXPECT_EQ(f->GProg->value(), 14);
    EXPECT_EQ(f->LProgresso->text(), " Registro : 14 de 14");

    // A registration typed short is completed to seven digits.
    f->EMatricula->setText("2");
    // The dates are unchanged; "2" is searched as 0000002, the bond of pay row 400.
    f->BTNOK->click();
    EXPECT_EQ(resumo(linhas), QStringList{b1});

    // A start date alone selects nothing.
    f->EMatricula->clear();
    // The start of 01/05/2024 stays in its field while the end becomes the zero date.
    f->deFim->clear();
    f->BTNOK->click();
    // Still two, from the two successful clicks before: an empty result gives a message and no
    // report.
    EXPECT_EQ(mostrados, 2);
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(FiltroAuditoria, OkFirstMovesWhatAnotherProgramCommittedAndDidNotMove)
{
    // What the set-up committed has been moved by this program's audit worker.
    dm.auditWorker().flush();
    // Another program's committed change, still staged in the main database.
    {
        // A separate connection plays the other program. Its commit goes around this program's
        // data module, so the audit worker here is not told of it.
        db::Attachment other = db::Attachment::attach(reports_fixture::params(files.mainPath()));
        db::Transaction tx(other);
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO) values (88, 'EVENTO', '+', 'S', 'M', 'S', 'S', 'N', 'S', 'S', 'S', "
                   "'S', 'SB', 'S', 'N', 'N', 'S', 'N', 'O')");
        tx.commit();
    }
    // Counts changes committed in the main database but not yet moved to the audit database.
    auto pendentes = [this] { return db::scalar(dm.VADIravid, "select count(*) from LOG_STAGING").toInt(); };
    // Must hold before the click. With zero here the final check would pass without the form
    // having moved anything, and with more the set-up's own changes would be mixed in.
    ASSERT_EQ(pendentes(), 1);

    auto f = abrir();
    f->deInicio->setText("01/05/2024");
    f->deFim->setText("31/05/2024");
    f->BTNOK->click();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // An empty staging table alone could also mean lost changes, so the next check finds the
    // record in the audit database. It belongs to PROVENTOS, which shows that the move is not
    // limited to the pay rows this report reads.
    EXPECT_EQ(pendentes(), 0);
    EXPECT_EQ(db::scalar(dm.IBTAuditoria, "select count(*) from LOG_OPERATIONS where TABLE_NAME = 'PROVENTOS' "
                                          "and PK1 = '88' and OPERATION = 'I'").toInt(),
              1);
}

TEST_F(FiltroAuditoria, PrintedLogGroupsByOperatorAndChangeOverTwoPages)
{
    // Eight more changes of pay row 100 by ANA, one a minute.
    for (int i = 0; i < 8; ++i)
        operacao(100 + i, "ANA", QDateTime(QDate(2024, 5, 20), QTime(14, i)), "A", "100",
                 {{"VL_TOTAL_PRO", QString::number(1000 + i) + ".00", QString::number(1001 + i) + ".00"}});
    auto f = abrir();
    // Without a start date everything up to the end is read. The report has 14 lines: the six of
    // the set-up and the eight added above, the last one at 14:07 changing 1007.00 to 1008.00.
    f->deFim->setText("31/05/2024");
    f->BTNOK->click();
    ASSERT_EQ(mostrados, 1) << erros.join('\n').toStdString() << mensagens.textos.join('\n').toStdString();
    const report::Document doc = report::layout(relatorio, linhas);
    // Done before the page count is checked, so that the PDF can still be looked at when that
    // check stops the test.
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        pdfPages(doc, "auditoria.pdf");
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList pages = pdfPages(doc, "auditoria.pdf");
    // Both pages are indexed below, so a missing one has to stop the test here.
    ASSERT_EQ(pages.size(), 2);
    // The result names what was not found in the given order, and empty text means all of it was.
    // Order matters because words such as "ANA" or "100" occur more than once.
    EXPECT_EQ(missingInOrder(pages[0],
                             {"CLIENTE:", "CÂMARA MUNICIPAL DE TESTE", "Data/Hora:", "SISTEMA:", "FOLHA DE PAGAMENTO",
                              "RELATÓRIO:", "LOG DE ALTERAÇÕES", "Página 1 de 2", "Usuário:", "ANA", "Matrícula", "Nome",
                              "Evento", "ANO/MES", "Tipo Folha", "Data/Hora", "Operação", "Chave", "0000001",
                              "JOÃO DA SILVA", "1-SALÁRIO BASE", "2024/05", "N", "02/05/2024 10:00:00", "Inserção", "100",
                              "Campo:", "Quantidade", "Valor Antigo:", "Valor Novo:", "30.000", "03/05/2024 09:00:00",
                              "Alteração", "Órgão", "3-SECRETARIA DE SAUDE", "5-SECRETARIA DE EDUCACAO",
                              "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}).toStdString(), "")
        << pages[0].toStdString();
    // The operator's heading is printed again over the continued page; BETO follows.
    EXPECT_EQ(missingInOrder(pages[1], {"LOG DE ALTERAÇÕES", "Página 2 de 2", "Usuário:", "ANA", "20/05/2024 14:07:00",
                                        "1007.00", "1008.00", "Usuário:", "BETO", "0000002", "MARIA SANTOS",
                                        "Segunda Lotação", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}).toStdString(), "")
        << pages[1].toStdString();
    // Page index 0, drawn at 60 dots per inch.
    if (!qEnvironmentVariableIsEmpty("ZZ_KEEP_REPORT"))
        report::renderPage(doc, 0, 60).save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/auditoria.png");
}

} // namespace auditoria_test
