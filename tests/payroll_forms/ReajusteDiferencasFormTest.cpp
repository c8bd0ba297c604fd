// The salary adjustment form with its preview report, and the pay
// differences form, offscreen over a small synthetic entity with its month
// computed.

#include "PayrollFormsSupport.h"
#include "../payroll/FolhaSintetica.h"

#include "payroll/forms/TFrmFiltroCalcDifSalario.h"
#include "payroll/forms/TFrmReajuste.h"
#include "payroll/forms/TFrmRecalculo.h"
#include "platform/report/Format.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using folhasintetica::M;

class ReajusteFormTest : public payrolltest::PayrollFormTest
{
protected:
    std::optional<report::Document> relatorio;

    void SetUp() override
    {
        regtest::RegisterFormTest::SetUp();
        folhasintetica::prepararFolha(dm.VADIravid, 20, sink);
        sink.shown.clear();
    }
    db::Transaction& tx() { return dm.VADIravid; }
    QString escalar(const QString& sql, const FuncaoGeral::SqlParams& p = {})
    {
        const db::Value v = db::scalar(tx(), sql, p);
        return v.isNull() ? QStringLiteral("null") : v.toString().trimmed();
    }

    payroll::forms::TFrmReajuste* reajuste()
    {
        payroll::forms::ReajusteContext c;
        c.dm = &dm;
        c.mensagens = &sink;
        c.pergunta = &question;
        c.nomeform = &nomeform;
        c.usuario = "ANA";
        c.hoje = [] { return QDate(2024, 5, 31); };
        c.mostrarRelatorio = [this](const report::Document& d) { relatorio = d; };
        auto* f = new payroll::forms::TFrmReajuste(std::move(c));
        forms << f;
        return f;
    }
    payroll::forms::TFrmFiltroCalcDifSalario* diferencas()
    {
        payroll::forms::DiferencasContext c;
        c.filtro.dm = &dm;
        c.filtro.env = env().sqlEnv;
        c.filtro.comp_aberta = "202405";
        c.filtro.comp_aberta_normal = "202405";
        c.usuario = "ANA";
        c.hoje = [] { return QDate(2024, 5, 31); };
        auto* f = new payroll::forms::TFrmFiltroCalcDifSalario(std::move(c));
        forms << f;
        return f;
    }
    static void foto(QWidget* w, const QString& nome)
    {
        w->show();
        QApplication::processEvents();
        const QString shots = qEnvironmentVariable("ZZ_SHOTS_DIR", QStringLiteral("/tmp/zz-shots"));
        QDir().mkpath(shots);
        w->grab().save(shots + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }
    static QString dinheiro(sys::Currency v) { return report::formatNumber(v, QStringLiteral("###,##0.00")); }
};

TEST_F(ReajusteFormTest, PreviewShowsTheFiguresTheRunWrites)
{
    auto* f = reajuste();
    EXPECT_EQ(f->windowTitle(), "Reajuste Salarial");
    EXPECT_EQ(nomeform, "FRMREAJUSTE");
    EXPECT_FALSE(f->RbMoeda->isChecked());
    EXPECT_FALSE(f->RbPercentual->isChecked());
    ASSERT_EQ(f->CLBVinculo->count(), 4);
    EXPECT_EQ(f->CLBVinculo->item(0)->checkState(), Qt::Checked);

    f->BtnOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgReajusteIncompleto});
    sink.shown.clear();

    // No adjustment type chosen: a percentage, in the preview and the run.
    f->Eeve->setText("1");
    f->JvVEValor->setText("10");
    f->CBBTPSAL->setCurrentIndex(0);
    f->EOrg->setText("1");
    ASSERT_FALSE(f->nomeDe(f->EOrg).isEmpty());
    f->bsSkinButton1->click();
    ASSERT_TRUE(relatorio);
    const QString texto = textoPdf(*relatorio, "reajuste_salarial");

    payroll::FiltroReajuste filtro;
    filtro.evento = "1";
    filtro.valor = M("10");
    filtro.tipoSalario = "SB - Salário Base";
    filtro.orgao = "1";
    const payroll::SelecaoReajuste s = payroll::selecionarReajuste(tx(), filtro);
    ASSERT_GT(s.linhas.size(), 2u);
    EXPECT_TRUE(emOrdem(texto, {"FOLHA DE PAGAMENTO - SINTÉTICA", "ÓRGÃO:", "1 - " + f->nomeDe(f->EOrg), "LOTAÇÃO:",
                                "Todas", "TIPO DE REAJUSTE:", "Percentual", "VALOR REAJUSTE:", "10,00 %",
                                "TIPO DE SALÁRIO:", "SB - Salário Base", "Matrícula", "Sal. Reajuste"}))
        << texto.toStdString();
    sys::Currency total;
    for (const payroll::LinhaReajuste& l : s.linhas) {
        EXPECT_TRUE(emOrdem(texto, {l.linha.matricula, l.nome, dinheiro(l.linha.baseCalculo), dinheiro(l.novaBase),
                                    dinheiro(l.novaBase - l.linha.baseCalculo)}))
            << l.linha.matricula.toStdString();
        total += l.novaBase;
    }
    EXPECT_TRUE(emOrdem(texto, {"Total de Vínculos:", QString::number(s.linhas.size()), "Total", dinheiro(total)}))
        << texto.toStdString();

    // Answered No: nothing changes.
    const QString antes = escalar("SELECT SUM(BASE_CALCULO) FROM FOLHA WHERE CD_PROVENTO = 1");
    const QString outros = escalar("SELECT SUM(BASE_CALCULO) FROM FOLHA WHERE CD_PROVENTO = 1 AND CD_ORGAO <> 1");
    question.answer = false;
    f->BtnOK->click();
    EXPECT_EQ(question.asked, QStringList{payroll::forms::kMsgConfirmaRecalculo});
    EXPECT_EQ(escalar("SELECT SUM(BASE_CALCULO) FROM FOLHA WHERE CD_PROVENTO = 1"), antes);

    question.answer = true;
    f->BtnOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::forms::kMsgSucesso});
    EXPECT_EQ(f->LProg->text(), QStringLiteral("Funcionário %1 de %1").arg(2 * s.linhas.size()));
    for (const payroll::LinhaReajuste& l : s.linhas)
        EXPECT_EQ(M(escalar("SELECT BASE_CALCULO FROM FOLHA WHERE CODIGO = :C", {{"C", *l.linha.codigo}}).toLatin1()),
                  l.novaBase)
            << l.linha.matricula.toStdString();
    // Other organs' rows kept their base.
    EXPECT_EQ(escalar("SELECT SUM(BASE_CALCULO) FROM FOLHA WHERE CD_PROVENTO = 1 AND CD_ORGAO <> 1"), outros);
    foto(f, "reajuste_salarial_form");
}

TEST_F(ReajusteFormTest, ARowPickedByTheSalaryRangePrintsThatBase)
{
    // One bond paid for 15 days of a base no level has: amount 1,050.00, base 2,100.00.
    const QString mat = entidade::Perfil::matricula(7);
    tx().execute("UPDATE FOLHA SET QUANTIDADE = 15, BASE_CALCULO = 2100 WHERE MATRICULA = :M AND CD_PROVENTO = 1",
                 {{"M", mat}});
    calculation::calcularVinculosLote(calculation::CalculoLote{tx(), "2024", "05", QChar('N'), calculation::Motor::Antigo,
                                                               "ANA", QDate(2024, 5, 31), sink},
                                      {{mat, entidade::Perfil::pessoa(7), std::nullopt, 0, calculation::tdNone}});
    tx().commitRetaining();
    ASSERT_EQ(escalar("SELECT VL_TOTAL_PRO FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 1", {{"M", mat}}),
              "1050.00");

    auto* f = reajuste();
    f->Eeve->setText("1");
    f->JvVEValor->setText("10");
    f->CBBTPSAL->setCurrentIndex(0);
    f->JvVESal->setText("2.099,99");
    f->JvVESalFim->setText("2.100,01");
    f->bsSkinButton1->click();
    ASSERT_TRUE(relatorio);
    const QString texto = textoPdf(*relatorio, "reajuste_faixa");
    // The row the range picked, with the base it was picked by as its salary.
    EXPECT_TRUE(emOrdem(texto, {"SALÁRIO:", "R$ 2.099,99", mat, "2.100,00", "2.310,00", "210,00", "Total de Vínculos:",
                                "1"}))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains("1.050,00")) << texto.toStdString();
}

TEST_F(ReajusteFormTest, AmountTypedWithThousandsAndRefusedTexts)
{
    auto* f = reajuste();
    f->Eeve->setText("1");
    f->CBBTPSAL->setCurrentIndex(0);
    f->RbMoeda->click();
    f->JvVEValor->setText("1.234,5");
    emit f->JvVEValor->editingFinished();
    EXPECT_EQ(f->JvVEValor->text(), "1.234,50");
    f->JvVESal->setText("abc");
    f->BtnOK->click();
    EXPECT_EQ(sink.texts(), QStringList{"O valor \"abc\" não é válido."});
    EXPECT_TRUE(question.asked.isEmpty());
    sink.shown.clear();
    f->JvVESal->clear();
    f->DeIniPeriodo->setText("31/02/2024");
    f->BtnOK->click();
    EXPECT_EQ(sink.texts(), QStringList{"A data \"31/02/2024\" não é válida."});
    sink.shown.clear();
    f->DeIniPeriodo->limpar();
    f->EOrg->setText("1;");
    f->BtnOK->click();
    EXPECT_EQ(sink.texts(), QStringList{"O código de órgão \"1;\" é inválido: informe somente números."});
}

TEST_F(ReajusteFormTest, DifferencesFromTheFormWithTheirRefusals)
{
    // A difference event, and the bonds' base salary of March 2024 below the present one.
    tx().execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                 "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                 "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (90, "
                 "'DIFERENCA SALARIAL', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'PD', 'N', 'N', 'N', 'S', 'N', '1', 'N', "
                 "'S', '+', 'M', 'N', 'N', 'S')");
    tx().execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                 "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
                 "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT "
                 "DAT_GERAR, ANO_REF, '03', USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, "
                 "FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO - 100, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                 "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE "
                 "CD_PROVENTO = 1 AND MES_REF = '05'");
    dm.commitRetaining();
    auto* f = diferencas();
    EXPECT_EQ(f->windowTitle(), "Calcular diferença salarial");
    EXPECT_EQ(f->EAno->text(), "2024");
    EXPECT_TRUE(f->CBMes_ref->currentText().startsWith("05"));

    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgEventoDiferenca});
    sink.shown.clear();
    f->EEveDif->setText("90");
    EXPECT_EQ(f->LEveDif->text(), "DIFERENCA SALARIAL");
    f->EAnoDif->setText("24");
    EXPECT_FALSE(f->btnAddCompClick());
    f->EAnoDif->setText("2024");
    f->CBBEMesDif->setCurrentIndex(2);   // 03 - Março
    EXPECT_TRUE(f->btnAddCompClick());
    EXPECT_FALSE(f->btnAddCompClick());   // the same month again
    EXPECT_EQ(sink.texts(), (QStringList{"Informe o ano com quatro dígitos e o mês da diferença.",
                                         "Esse mês já está na lista."}));
    sink.shown.clear();
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgEventoBase});
    sink.shown.clear();
    f->EEveBase->setText("1");
    f->cbbcalculardiferencaremuneracao->setChecked(true);
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgBaseNaRemuneracao});
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 90"), "0");
    sink.shown.clear();
    f->cbbcalculardiferencaremuneracao->setChecked(false);
    foto(f, "diferencas_form");
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{payroll::kMsgCalculoFinalizado});
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 90 AND BASE_CALCULO = 100 AND MES_REF = '05'"),
              escalar("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 1 AND MES_REF = '03' AND VL_TOTAL_PRO > 0"));
    EXPECT_EQ(f->Gprog->value(), f->Gprog->maximum());

    // A comparison month without bonds computes nothing and does not say it finished.
    sink.shown.clear();
    f->CBBEMesDif->setCurrentIndex(0);   // 01 - Janeiro: no rows
    f->BTNOK->click();
    EXPECT_EQ(sink.texts(), QStringList{"Essa consulta não retornou nenhum registro."});
}

} // namespace
