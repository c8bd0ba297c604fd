// The payslip filter by payroll offscreen: the default model and the boxes each
// model shows, the model a run dispatches to with its options, the emission
// recorded in the operation history (and not when refused, empty or cancelled).

#include "../registers_forms/RegisterFormsSupport.h"
#include "../leave/LeaveDb.h"

#include "payslips/forms/TFrmFiltroRptContraCheque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {

using payslips::forms::TFrmFiltroRptContraCheque;

// Drives the payslip filter for a whole payroll and checks which report a run reaches and what it
// leaves in the database. SetUp stores two employees with one earning and one deduction each for
// March 2026, and a message aimed at the first. padrao sets the configured model and must come
// before abrir, which opens the form and fills its filters. The tests then call executarOK
// directly, collect the reports through mostrarDocumento, and read the recorded runs back with
// historicos and emissoes.
class FiltroContraChequeTest : public regtest::RegisterFormTest
{
protected:
    std::vector<report::Document> documentos;

    void SetUp() override
    {
        RegisterFormTest::SetUp();
        db::Transaction& tx = dm.VADIravid;
        leavetest::estrutura(tx);
        // Written as update-or-insert so that a city row already present doesn't fail on a
        // duplicate code. The entity stored for model 8 later refers to this same code.
        tx.execute("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
                   "matching (COD_IBGE)");
        // Code 1 is the bond type that the payroll rows and the message below refer to.
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS) values (1, 'CELETISTA', '1', 'S', '10', 'S', 1, 'N', "
                   "'1', 1, 'N', 0)");
        // Gives each event its print order as three digits: event 1 gets "001" and event 6 gets
        // "002".
        int ordem = 1;
        for (const auto& [codigo, cprov, tipo] : std::vector<std::tuple<int, const char*, const char*>>{
                 {1, "SB", "+"}, {6, "IN", "-"}})
            tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                       "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                       "AC_ISS, CLASSIFICACAO, ORDEM) values (:C, :N, :T, 'S', 'M', 'N', 'N', 'N', 'S', 'S', 'S', 'S', "
                       ":CP, 'S', 'N', 'N', 'S', 'N', 'O', :O)",
                       {{"C", codigo}, {"N", QStringLiteral("EVENTO %1").arg(codigo)}, {"T", tipo}, {"CP", cprov},
                        {"O", QString::number(ordem++).rightJustified(3, u'0')}});
        for (const auto& [pessoa, nome] : std::vector<std::pair<int, const char*>>{{1, "ANA"}, {2, "BRUNO"}}) {
            leavetest::pessoa(tx, pessoa, QString::fromLatin1(nome));
            // Builds a seven-character registration, person 1 giving 0000001. The six fixed zeros
            // fit one-digit person codes only.
            const QString m = QStringLiteral("000000%1").arg(pessoa);
            leavetest::vinculo(tx, pessoa, m, pessoa, "2020-01-01");
            // An earning fills only the first amount and a deduction only the second; the null
            // pointer becomes a null column, not a zero.
            linha(m, pessoa, 1, "SB", "P", "3000", nullptr);
            linha(m, pessoa, 6, "IN", "D", nullptr, "330");
        }
        // The two texts differ on purpose: finding "ana" in a report shows that MENSAGEM6 was
        // printed and not MENSAGEM. The registration limits the message to the first employee.
        tx.execute("insert into MENSAGENS_CC (CODIGO, ANO, MES, TIPOFOLHA, MENSAGEM, MENSAGEM6, VINCULOS, MATRICULA, "
                   "FUNCIONARIO) values (1, '2026', '03', 'N', 'PARA ANA', 'ana', '1', '0000001', '1')");
        // Makes the rows visible outside this transaction while keeping it open for the test to go
        // on using.
        dm.commitRetaining();
    }

    // Adds one payroll row for March 2026, type N. Period and payroll type are fixed in the
    // statement, so a test that needs an empty result has only to pick another month.
    void linha(const QString& m, int pessoa, int evento, const char* cprov, const char* tp, const char* pro,
               const char* dsp)
    {
        dm.VADIravid.execute(
            "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
            "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
            "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
            "VINCULO) values (null, current_date, '2026', '03', 'maria', :P, :M, :E, :CP, :TP, 'M', 'S', 1, 0, :PRO, "
            ":DSP, 'C', 'N', 'N', '1', 1, 1, 1, 0, 0, 0, 1, 1)",
            {{"P", pessoa}, {"M", m}, {"E", evento}, {"CP", cprov}, {"TP", tp},
             {"PRO", pro ? db::Value(QString::fromLatin1(pro)) : db::Value()},
             {"DSP", dsp ? db::Value(QString::fromLatin1(dsp)) : db::Value()}});
    }

    // The value is placed in the statement as it stands, so "null" stores a real SQL null and "-1"
    // a number.
    void padrao(const char* valor)
    {
        exec(QStringLiteral("update PARAMS_SYSTEM set MODELO_CONTRACHEQUE_PADRAO = %1").arg(QString::fromLatin1(valor)));
    }

    // Fills year, month, payroll type and bond types but leaves the model alone, so a test can
    // still see the default the form chose.
    TFrmFiltroRptContraCheque* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env().sqlEnv;
        auto* f = new TFrmFiltroRptContraCheque(c);
        // Each report is copied into the list, which lets a test compare the results of several
        // runs by position.
        f->mostrarDocumento = [this](const report::Document& d) { documentos.push_back(d); };
        keep(f);
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        // All bond types are ticked so that this filter leaves neither employee out.
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        return f;
    }

    // Counts the recorded operations through the base fixture's committed query.
    int historicos() { return committed("select count(*) from HISTORICO_REGISTROS").toInt(); }
    int emissoes()
    {
        // A sum over no rows is null in SQL; coalesce turns "nothing counted yet" into 0.
        return committed("select coalesce(sum(QTD), 0) from CONTAGEM where TIPO = 'EMISSAO' and DESTINO = 'EMICONTC'")
            .toInt();
    }
};

// Covers the choice of the default model, then the boxes shown for each model, then the state of
// boxes that have been hidden again.
TEST_F(FiltroContraChequeTest, DefaultModelAndTheBoxesEachModelShows)
{
    struct Caso
    {
        const char* configurado;
        int modelo; // 0: none chosen
    };
    // The configured number is a zero-based index and the model is that number plus one: 1 gives
    // model 2 and 7 gives model 8. Null and -1 fall back to model 6, while 8 and 12 lie beyond the
    // list and leave no model chosen, reported as 0.
    for (const Caso& c : {Caso{"null", 6}, Caso{"-1", 6}, Caso{"1", 2}, Caso{"7", 8}, Caso{"8", 0}, Caso{"12", 0}}) {
        padrao(c.configurado);
        // A new form for each case, because the default is looked at on a freshly opened form.
        TFrmFiltroRptContraCheque* f = abrir();
        EXPECT_EQ(f->modeloEscolhido(), c.modelo) << c.configurado;
    }
    padrao("null");
    TFrmFiltroRptContraCheque* f = abrir();
    struct Visivel
    {
        int modelo;
        bool msg, nivel, apartir, duasVias;
    };
    // One row per model, giving the boxes expected in the order message, salary level, starting
    // number with its label, and two copies. Models 1, 7 and 8 show none of them.
    for (const Visivel& v : {Visivel{1, false, false, false, false}, Visivel{2, true, false, false, false},
                             Visivel{3, false, true, false, false}, Visivel{4, false, false, true, false},
                             Visivel{5, false, false, true, false}, Visivel{6, false, false, false, true},
                             Visivel{7, false, false, false, false}, Visivel{8, false, false, false, false}}) {
        f->CBBModelo->setCurrentIndex(v.modelo - 1);
        EXPECT_EQ(f->CBMsg->isVisible(), v.msg) << v.modelo;
        EXPECT_EQ(f->CBNivSal->isVisible(), v.nivel) << v.modelo;
        EXPECT_EQ(f->SEIni->isVisible(), v.apartir) << v.modelo;
        EXPECT_EQ(f->LApartir->isVisible(), v.apartir) << v.modelo;
        EXPECT_EQ(f->CbDuasVias->isVisible(), v.duasVias) << v.modelo;
        // These boxes belong to every model. The casts give the list one common element type,
        // without which the loop would not compile.
        for (QWidget* w : {static_cast<QWidget*>(f->cbendereco), static_cast<QWidget*>(f->CBPagina),
                           static_cast<QWidget*>(f->CBDadosB), static_cast<QWidget*>(f->cbcCC),
                           static_cast<QWidget*>(f->CBMargem)})
            EXPECT_TRUE(w->isVisible()) << v.modelo;
    }
    // Hidden boxes keep their state and are read.
    f->CBBModelo->setCurrentIndex(1);
    // Ticked while model 2 shows it; the salary level is ticked next under model 3. Model 7 then
    // hides both, and opcoes must still report them as set.
    f->CBMsg->setChecked(true);
    f->CBBModelo->setCurrentIndex(2);
    f->CBNivSal->setChecked(true);
    f->CBBModelo->setCurrentIndex(6);
    EXPECT_FALSE(f->CBMsg->isVisible());
    EXPECT_TRUE(f->opcoes().exibirMensagens);
    EXPECT_TRUE(f->opcoes().base.exibirNivelSalarial);
    EXPECT_TRUE(f->CBDadosB->isChecked()) << "bank data ticked when the form opens";
    EXPECT_EQ(f->CBBORDEM->currentIndex(), -1);
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/filtro-contracheque.png"));
}

// Runs four models on one form in a row. The counts of reports, history rows and emissions add up
// from step to step, so the order of the runs matters.
TEST_F(FiltroContraChequeTest, OkPrintsTheChosenModelAndRecordsTheEmission)
{
    padrao("null");
    TFrmFiltroRptContraCheque* f = abrir();
    // Model 6 with two copies: every payslip twice; the personal message of ANA.
    f->CbDuasVias->setChecked(true);
    // Limits the run to the first employee, so the second one's name must not turn up in the
    // report.
    f->EMatricula->setText(QStringLiteral("0000001"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 1u);
    // Gathers the separate text pieces of all pages. Counting in this list matches whole pieces,
    // so "Comprovante " must match with its trailing blank and "ana" is not found inside a longer
    // text.
    QStringList textos;
    for (int p = 0; p < documentos[0].pageCount(); ++p)
        textos << documentos[0].texts(p);
    EXPECT_EQ(textos.count(QStringLiteral("Comprovante ")), 2);
    EXPECT_EQ(textos.count(QStringLiteral("ana")), 2);
    EXPECT_FALSE(textos.contains(QStringLiteral("BRUNO")));
    // Two printed copies are still one run: one history row and one emission.
    EXPECT_EQ(historicos(), 1);
    EXPECT_EQ(emissoes(), 1);
    const QString op = committed("select DESC_OPERACAO from HISTORICO_REGISTROS").toString();
    // Date and time change from run to run, so only their shape is checked; the anchors at both
    // ends hold the rest of the sentence to the exact text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Emissão de Contracheque\\. Data: \\d\\d/\\d\\d/\\d{4} Hora: "
                                                  "\\d\\d:\\d\\d:\\d\\d\\. Competência: 202603, Tipo de Folha: N\\. "
                                                  "Funcionário: 0000001$"))
                    .match(op)
                    .hasMatch())
        << op.toStdString();
    // The registration is stored at a fixed width of 30: seven characters followed by 23 blanks.
    EXPECT_EQ(committed("select METADADOS from HISTORICO_REGISTROS").toString(),
              QStringLiteral("0000001").leftJustified(30, u' '));
    // Joins three columns into one text to check them at once. The trim and coalesce make a null
    // TIPO and a blank one compare alike, hence nothing after the last bar.
    EXPECT_EQ(committed("select CAMPO_CHAVE || '|' || DESCRICAO_CAMPO || '|' || trim(coalesce(TIPO, '')) "
                        "from HISTORICO_REGISTROS")
                  .toString(),
              QStringLiteral("2026|03|"));

    // Model 1 with the box still ticked: one copy; an empty "Matrícula" leaves blanks, not the earlier text.
    f->CBBModelo->setCurrentIndex(0);
    // With no registration both employees are selected, which is why one sheet now holds two
    // payslips.
    f->EMatricula->clear();
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 2u);
    EXPECT_EQ(documentos[1].pageCount(), 1) << "two model-1 payslips on one Letter sheet";
    EXPECT_EQ(historicos(), 2);
    EXPECT_EQ(emissoes(), 1) << "model 1 counts no emission";
    // Sorts by descending code and takes one row, which is the entry of the latest run.
    EXPECT_EQ(committed("select METADADOS from HISTORICO_REGISTROS order by CODIGO desc rows 1").toString(),
              QString(30, u' '));
    // Model 2 dispatches to its own report.
    f->CBBModelo->setCurrentIndex(1);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 3u);
    // The registration is still empty, so the two employees give two pages here.
    EXPECT_EQ(documentos[2].pageCount(), 2);
    EXPECT_TRUE(documentos[2].texts(0).contains(QStringLiteral("Recibo de Pagamento de Salário")));
    EXPECT_EQ(emissoes(), 2);
    // Model 8 prints the entity's address.
    dm.VADIravid.execute(
        "insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
        "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
        "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
        "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'CÂMARA MUNICIPAL DE TESTE', '12345678000195', "
        "'1', '1', '582', '8411600', 'N', '1', 'RUA DAS FLORES', '12', 'CENTRO', '60000000', '2304400', "
        "'PRESIDENTE', '2402', 1, 20, 'S', 30, '1', '1', '', '', '', '', '', '', '', '')");
    // Chosen by its exact caption, where the earlier steps go by position.
    f->CBBModelo->setCurrentIndex(f->CBBModelo->findText(QStringLiteral("Modelo 8")));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 4u);
    // The line is put together from the street, number and district of the entity just stored.
    EXPECT_TRUE(documentos[3].texts(0).contains(QStringLiteral("RUA DAS FLORES, 12 - CENTRO")))
        << documentos[3].texts(0).join(u'|').toStdString();
}

// Three runs that end without a report, checked together at the end: a single history row or
// emission from one of them would fail the final counts.
TEST_F(FiltroContraChequeTest, NoModelEmptyResultAndCancelledRunRecordNothing)
{
    // One past the last valid index, so the form opens with no model.
    padrao("8");
    TFrmFiltroRptContraCheque* f = abrir();
    ASSERT_EQ(f->modeloEscolhido(), 0);
    EXPECT_FALSE(f->executarOK());
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Selecione o modelo de contracheque."));
    // Nothing in the month: the no-row message.
    f->CBBModelo->setCurrentIndex(1);
    // The payroll rows exist for month 03 only, so April selects nothing.
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QStringLiteral("04"), Qt::MatchStartsWith));
    f->executarOK();
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Essa consulta não retornou nenhum registro."));
    // "Cancelar" during the run.
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
    // The month is back to March so the run has rows to work on; answering false from the progress
    // callback is what asks it to stop.
    f->progresso = [](int, int) { return false; };
    f->executarOK();
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Geração do relatório cancelada."));
    EXPECT_TRUE(documentos.empty());
    EXPECT_EQ(historicos(), 0);
    EXPECT_EQ(emissoes(), 0);
}

} // namespace
