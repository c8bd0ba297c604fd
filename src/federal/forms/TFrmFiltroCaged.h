#pragma once
// "CAGED": the CAGED file of one month, its movements restricted by the bond
// filter of the base form. OK refuses an empty path, month or year with a
// message, writes the whole file (nothing is left of it when the run fails)
// and reports the end.

#include "platform/textfile/Writer.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace federal::forms {

class TFrmFiltroCaged : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroCaged(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QCheckBox* cbPrimeiraEntrega = nullptr;
    QLineEdit* ECaminho = nullptr;
    QPushButton* BtnProcurar = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;

    // The save dialog (tests replace it): the chosen name, empty when cancelled.
    std::function<QString(const QString& proposto)> escolherArquivo;
    // The rename of the file into place (tests replace it); empty: the file system's.
    textfile::Output::Rename renomear;

protected:
    void BTNOKClick() override;
};

struct FiltroFederalEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, QWidget* parent)> make;
};

// "TFrmFiltroCaged".
const std::vector<FiltroFederalEntry>& cagedFiltroTable();

} // namespace federal::forms
