#include "registers/forms/TFrmNiveisSalariais.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "registers/NiveisSalariais.h"
#include "registers/SalarioNivelFolha.h"
#include "ui/MessageBoxes.h"
#include "ui/TFrmStatus.h"

#include <QLabel>
#include <QPointer>

#include <QTabWidget>

namespace registers::forms {

TFrmNiveisSalariais::TFrmNiveisSalariais(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoNiveisSalariais(), std::move(env), parent)
{
}

bool TFrmNiveisSalariais::onEventsPage() const
{
    return IndiceDataSource == 1;
}

bool TFrmNiveisSalariais::canLeavePage(int from, int to) const
{
    if (!TfrmCadastro::canLeavePage(from, to))
        return false;
    // The events belong to a saved level.
    if (to == pageIndex(kPaginaEventosNivel)) {
        const ds::Dataset* nivel = dataset(0);
        return nivel && nivel->isActive() && !nivel->isEmpty() && !nivel->isEditing();
    }
    return true;
}

void TFrmNiveisSalariais::pageChanged(int index)
{
    if (index == pageIndex(kPaginaEventosNivel))
        run([this] { loadLevelEvents(std::nullopt); });
}

void TFrmNiveisSalariais::loadLevelEvents(std::optional<std::int64_t> locateId)
{
    ds::Dataset* eventos = dataset(1);
    eventos->setSql(sqlEventosDoNivel());
    eventos->setParam(QStringLiteral("NIVEL"), dataset(0)->fieldByName(QStringLiteral("CODIGO")).value());
    eventos->open();
    if (!locateId || !eventos->locate(QStringLiteral("ID"), db::Value(*locateId)))
        eventos->last();
    refreshNames(1);
}

void TFrmNiveisSalariais::BTNnovoClick()
{
    run([this] {
        if (!newRecord())
            return;
        if (onEventsPage()) {
            dataset(1)->fieldByName(QStringLiteral("CD_NIVSAL")).setValue(
                dataset(0)->fieldByName(QStringLiteral("CODIGO")).value());
            focusField(QStringLiteral("CD_PROVENTO"), 1);
        }
    });
}

void TFrmNiveisSalariais::BTNSalvarClick()
{
    run([this] {
        if (onEventsPage()) {
            ds::Dataset* eventos = dataset(1);
            if (!eventos->isEditing())
                return;
            activeDataSource()->updateRecord();
            const bool inserting = eventos->state() == ds::DatasetState::Insert;
            std::optional<std::int64_t> id;
            if (!inserting)
                id = eventos->fieldByName(QStringLiteral("ID")).value().toInt();
            const QString refusal = validarEventoNivel(
                dm().VADIravid, dataset(0)->fieldByName(QStringLiteral("CODIGO")).value().toInt(),
                eventos->fieldByName(QStringLiteral("CD_PROVENTO")).value(),
                eventos->fieldByName(QStringLiteral("PERCENTUAL")).value().toCurrency(), id);
            if (!refusal.isEmpty()) {
                messages().show(data::kAppTitle, refusal);
                return;
            }
            if (!saveCurrent())
                return;
            loadLevelEvents(eventos->fieldByName(QStringLiteral("ID")).value().toInt());
            return;
        }
        ds::Dataset* nivel = dataset(0);
        const bool existing = nivel->state() == ds::DatasetState::Edit;
        if (!saveCurrent())
            return;
        if (existing)
            carregarSalarioNaFolha(nivel->fieldByName(QStringLiteral("CODIGO")).value().toInt());
    });
}

void TFrmNiveisSalariais::carregarSalarioNaFolha(std::int64_t nivel)
{
    AmbienteSalarioNivel ambiente{FuncaoGeral::ContextoDe(dm(), env().aux, env().sqlEnv),
                                  m_motorAntigo,
                                  env().usuario,
                                  today(),
                                  messages(),
                                  {},
                                  {},
                                  {},
                                  {}};
    ambiente.perguntar = [this](const QString& texto) { return question().askYesNo(kTituloConfirmacao, texto); };
    QPointer<ui::TFrmStatus> status;
    ambiente.abrirStatus = [this, &status](int total) {
        status = new ui::TFrmStatus(this);
        status->LStatus->setText(kMsgExecutandoAlteracoes);
        status->iniciar(total);
        status->show();
        ui::ProgressWindow::letEventsThrough();
    };
    ambiente.avancarStatus = [&status](int n, int total) {
        if (status)
            status->atualizar(n, total);
    };
    ambiente.fecharStatus = [&status] {
        if (status)
            status->fechar();
    };
    CarregarSalarioNivel(ambiente, nivel);
}

void TFrmNiveisSalariais::BTNExcluirClick()
{
    run([this] {
        if (!deleteRecord())
            return;
        if (onEventsPage())
            loadLevelEvents(std::nullopt);
    });
}

void TFrmNiveisSalariais::BTNLocalizarClick()
{
    if (pages() && !dataset(1)->isEditing())
        choosePage(kPaginaNivel);
    TfrmCadastro::BTNLocalizarClick();
}

} // namespace registers::forms
