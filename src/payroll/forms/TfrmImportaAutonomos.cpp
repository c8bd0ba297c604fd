#include "payroll/forms/TfrmImportaAutonomos.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payroll/ImportaAutonomos.h"
#include "payroll/reports/TRptAutonomosImportados.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/ProgressPace.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>

namespace payroll::forms {

TfrmImportaAutonomos::TfrmImportaAutonomos(registers::forms::RegisterEnv env, QWidget* parent)
    : ui::TFrmImportacaoBase(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmImportaAutonomos"));
    setWindowTitle(QStringLiteral("Importar Autônomos"));
    if (m_env.context.nomeform)
        m_env.context.nomeform->clear();
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
}

data::MessageSink& TfrmImportaAutonomos::mensagens()
{
    static ui::MessageBoxSink caixas;
    if (m_env.context.messages)
        return *m_env.context.messages;
    return caixas;
}

void TfrmImportaAutonomos::BtnOKClick()
{
    ui::runGuarded(
        [this] {
            const QString arquivo = EArquivo->text().trimmed();
            const QString problema = validarArquivoAutonomos(arquivo);
            if (!problema.isEmpty()) {
                mensagens().show(data::kAttentionTitle, problema, data::MessageSink::Icon::Warning);
                return;
            }
            QString motivo;
            const auto linhas = lerArquivoAutonomos(arquivo, &motivo);
            if (!linhas) {
                mensagens().show(data::kAttentionTitle,
                                 motivo.isEmpty() ? kMsgArquivoIlegivel.arg(arquivo)
                                                  : kMsgArquivoIlegivel.arg(arquivo) + QLatin1Char('\r') + motivo,
                                 data::MessageSink::Icon::Warning);
                return;
            }
            const int total = std::max<int>(1, int(linhas->size()));
            Gprog->setRange(0, total);
            Gprog->setValue(0);
            ImportadorAutonomos importador(*m_env.dm);
            // The bar moves by thousandths and the screen is let through then: a file of millions of
            // lines is not slowed down by millions of repaints.
            sys::ProgressPace ritmo(total);
            const auto mostrar = [this](qint64 n) {
                Gprog->setValue(int(n));
                QApplication::processEvents();
            };
            const ResultadoImportacao r =
                importador.importar(*linhas, [&](int n) { ritmo.step(n, mostrar); });
            ritmo.finish(mostrar);
            const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_env.dm, nullptr, m_env.sqlEnv);
            const report::DataSource importados = reports::TRptAutonomosImportados::linhas(c);
            const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
            const report::DataSource erros = reports::TRptAutonomosImportados::lista(r.erros);
            if (!importados.isEmpty()) {
                mensagens().show(data::kAppTitle, kMsgImportados);
                const report::DataSource avisos = reports::TRptAutonomosImportados::lista(r.avisos);
                mostrarRelatorio(reports::TRptAutonomosImportados::definicao(
                                     entidade, r, reports::TRptAutonomosImportados::assinaturas(c), erros, avisos),
                                 importados);
            } else {
                mensagens().show(data::kAppTitle, kMsgNenhumImportado);
                mostrarRelatorio(reports::TRptAutonomosImportados::definicaoErros(entidade), erros);
            }
        },
        m_env.context.errorHandler);
}

} // namespace payroll::forms
