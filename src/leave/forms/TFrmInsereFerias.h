#pragma once
// "Inserir Férias": the acquisition and enjoyment periods of a vacation.
//
// Single mode (one bond and competence): proposes the periods from the
// competence and the admission, refuses a competence that already has a
// record of the bond and stores the record. Period mode (the mass maintenance
// and the collective vacations): the four dates typed are answered by
// periodos() after "&OK"; "&Cancelar" answers none.

#include "leave/InsereFerias.h"

#include "ui/ExceptionHook.h"

#include <QDialog>

#include <optional>

class TDm;
class QPushButton;

namespace data {
class MessageSink;
}

namespace ui {
class CampoData;
}

namespace leave::forms {

class TFrmInsereFerias : public QDialog
{
    Q_OBJECT

public:
    // Period mode.
    explicit TFrmInsereFerias(QWidget* parent = nullptr);
    // Single mode: the record of `registro`, written on the main transaction of `dm`.
    TFrmInsereFerias(TDm& dm, RegistroFerias registro, QWidget* parent = nullptr);
    ~TFrmInsereFerias() override;

    // Where the messages go (null: message boxes) and who takes a failure
    // (empty: the application's handler).
    void setMessages(data::MessageSink* sink) { m_messages = sink; }
    void setErrorHandler(ui::ExceptionHandler handler) { m_errorHandler = std::move(handler); }

    // The periods typed, after "&OK" in period mode; none otherwise.
    const std::optional<PeriodosFerias>& periodos() const { return m_periodos; }

    ui::CampoData* edAquisicaoInicio() const { return m_aquisIni; }
    ui::CampoData* edAquisicaoFim() const { return m_aquisFim; }
    ui::CampoData* edGozoInicio() const { return m_gozoIni; }
    ui::CampoData* edGozoFim() const { return m_gozoFim; }
    QPushButton* btnOK() const { return m_ok; }
    QPushButton* btnCancelar() const { return m_cancelar; }

public slots:
    void BtnOKClick();

private:
    void build();
    void mensagem(const QString& text, int icon);
    std::optional<PeriodosFerias> lerDatas() const;

    TDm* m_dm = nullptr;
    std::optional<RegistroFerias> m_registro;
    std::optional<PeriodosFerias> m_periodos;
    data::MessageSink* m_messages = nullptr;
    ui::ExceptionHandler m_errorHandler;
    ui::CampoData* m_aquisIni = nullptr;
    ui::CampoData* m_aquisFim = nullptr;
    ui::CampoData* m_gozoIni = nullptr;
    ui::CampoData* m_gozoFim = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
};

} // namespace leave::forms
