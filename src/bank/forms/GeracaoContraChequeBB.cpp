/*
 * Builds the controls shared by the Banco do Brasil payslip forms and handles the steps around a
 * run. A form first gets its widgets in a ControlesGeracaoCC, then opens the account picker, which
 * finds the fields to fill by object name. During the run the callback moves the gauge and the
 * label, and the closing function reads the result to choose between a warning and the success
 * message.
 */
#include "bank/forms/GeracaoContraChequeBB.h"

#include "ui/CampoData.h"
#include "ui/CodeLists.h"
#include "ui/TFArvore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace bank::forms {

ControlesGeracaoCC criarControlesGeracaoCC(QWidget* pai, const QString& procurar)
{
    ControlesGeracaoCC c;
    const auto edit = [pai](const char* nome, int maximo) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(maximo);
        return e;
    };
    c.dbDataCC = new ui::CampoData(pai);
    c.dbDataCC->setObjectName(QStringLiteral("dbDataCC"));
    c.ERemessa = edit("ERemessa", 6);
    c.EContrato = edit("EContrato", 12);
    c.Eagencia = edit("Eagencia", 5); // the file takes the first 4
    c.Econta = edit("Econta", 12);
    // textEdited fires for typing only, not for setText, so the correction does not call itself
    // again and text set by the program stays as given.
    for (QLineEdit* e : {c.Eagencia, c.Econta})
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    c.BtnSElConta = new QPushButton(QStringLiteral("..."), pai);
    c.BtnSElConta->setObjectName(QStringLiteral("BtnSElConta"));
    c.BtnSElConta->setToolTip(QStringLiteral("Contas do BB"));
    c.ECCBB = new QLineEdit(pai);
    c.ECCBB->setObjectName(QStringLiteral("ECCBB"));
    c.BtnProcurar = new QPushButton(procurar, pai);
    c.BtnProcurar->setObjectName(QStringLiteral("BtnProcurar"));
    c.LProg = new QLabel(QStringLiteral("Progresso"), pai);
    c.LProg->setObjectName(QStringLiteral("LProg"));
    c.GProg = new QProgressBar(pai);
    c.GProg->setObjectName(QStringLiteral("GProg"));
    // A range of 0 to 1 at value 0 draws an empty gauge; Qt would show 0 to 0 as a busy animation.
    c.GProg->setRange(0, 1);
    c.GProg->setValue(0);
    return c;
}

void escolherContaBB(QWidget* form, TDm* dm, const FuncaoGeral::SqlEnv& env)
{
    // The context holds only a pointer to this local object, so nothing may use it after the
    // function returns.
    ui::ReceptorPorNome receptor(form);
    ui::TFArvore::Contexto c;
    c.varvore = ui::codelists::kContaBB;
    c.nomeform = ui::codelists::kFormContraChequeBB;
    c.receptor = &receptor;
    c.dm = dm;
    c.env = env;
    ui::TFArvore::mostrar(c, form);
}

std::function<bool(qint64, qint64)> progressoContraChequeBB(QLabel* rotulo, QProgressBar* barra)
{
    return [rotulo, barra](qint64 feito, qint64 total) {
        // Redraws on every 50th bond and on the last: with a total of 120, at feito 0, 50, 100 and
        // 119.
        if (feito % 50 == 0 || feito + 1 == total) {
            // The lower bound of 1 avoids Qt's busy gauge when the total is 0, and the upper bound
            // keeps the conversion to int from overflowing.
            barra->setRange(0, int(std::clamp<qint64>(total, 1, INT_MAX)));
            barra->setValue(int(feito));
            rotulo->setText(QStringLiteral("Funcionário %1 de %2").arg(feito + 1).arg(total));
            // Lets the window repaint while clicks and keys wait, so the operator cannot start
            // something else in the middle of the run.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    };
}

void concluirContraChequeBB(data::MessageSink& sink, const ResultadoContraChequeBB& r, QProgressBar* barra)
{
    if (r.destinatarios == 0) {
        sink.show(data::kAttentionTitle, QStringLiteral("Nenhum registro encontrado com esses critérios"),
                  data::MessageSink::Icon::Warning);
        return;
    }
    // The last progress step leaves the gauge one short, at 119 of 120, because feito counts from
    // 0.
    barra->setValue(barra->maximum());
    sink.show(data::kAppTitle, QStringLiteral("Operação completada com sucesso."), data::MessageSink::Icon::Information);
}

} // namespace bank::forms
