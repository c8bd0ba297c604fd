#pragma once
// The older PASEP FOPAG form, which no menu entry reaches: the same inputs as "Pasep fopag" with a
// filter of its own by organ, posting, sector or department (F2 searches the unit); it writes the
// same file with one detail per person with a PIS paid in the base year.

#include "bank/UPasepFop.h"
#include "ui/TFrmFiltroBase.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class CampoData;
}

namespace bank::forms {

class TFrmPasepFop : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmPasepFop(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* Erem = nullptr;
    QLineEdit* EcodRep = nullptr;
    ui::CampoData* deData = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBFiltro = nullptr; // "Selecione o Filtro "
    QLineEdit* ECodigo = nullptr;
    QLabel* LNomeFiltro = nullptr;
    QLineEdit* ECaminho = nullptr;
    QPushButton* BtnCaminho = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

    std::function<QString(const QString& proposto)> escolherArquivo;
    // F2 in the code: the search over the chosen unit's register.
    std::function<void(const QString& tabSearch)> pesquisar;
    textfile::Output::Rename renomear;
    QDate hoje; // tests; invalid: today

    void BTNOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FiltroPasepFop filtro() const;
    void mostrarNome();
    FuncaoGeral::DbCtx db() const;

    ui::FiltroBaseContext m_ctx;
};

} // namespace bank::forms
