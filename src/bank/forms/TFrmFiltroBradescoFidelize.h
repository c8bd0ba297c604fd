#pragma once
// "Bradesco - Fidelize": checks that every post of the selected pay rows has a Bradesco occupation
// (else prints the inconsistency report and writes nothing), then writes the Fidelize file of the
// selected bonds, whatever bank pays them.

#include "ui/TFrmFiltroBase.h"

#include "platform/report/Report.h"
#include "platform/textfile/Writer.h"

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace bank::forms {

class TFrmFiltroBradescoFidelize : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroBradescoFidelize(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* eCaminho = nullptr;
    QPushButton* bsSkinButton24 = nullptr;
    QProgressBar* gProgress = nullptr;

    // The save dialog with the proposed name; empty when cancelled.
    std::function<QString(const QString& proposto)> escolherArquivo;
    // Shows the inconsistency report (a preview by default).
    std::function<void(report::Document)> mostrarRelatorio;
    // The rename of the file into place (tests); empty: the file system's.
    textfile::Output::Rename renomear;

    void bsSkinButton24Click();

protected:
    void BTNOKClick() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_rodando = false;
    bool m_parar = false;
};

} // namespace bank::forms
