#pragma once
// "Geração do arquivo de margens de consignação do BB": the free margin of every bond paid
// through Banco do Brasil, for a competence and the filter's choices, written as the bank's
// CDC240 file. OK checks the fields and writes the whole file or none.

#include "loans/UConsigBBMargens.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class CampoData;
}

namespace loans::forms {

class TFrmFiltroConsigBBMargens : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroConsigBBMargens(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    ui::CampoData* DEDataLanc = nullptr;
    QLineEdit* Erem = nullptr;
    QLineEdit* EcodConv = nullptr;
    QLineEdit* Eagencia = nullptr;
    QLineEdit* Econta = nullptr;
    QLineEdit* ECodMov = nullptr;
    QLineEdit* ECaminho = nullptr;
    QPushButton* BtnCaminho = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;

    // The browse button's save dialog: the chosen name, empty when cancelled.
    std::function<QString(const QString& proposto)> escolherArquivo;
    // The rename of the file into place (tests replace it); empty: the file system's.
    textfile::Output::Rename renomear;
    // Fixes the file header's moment (tests); invalid: now.
    QDateTime geracao;

    // The header's agreement account as the fields stand (the entity is read at the run).
    CabecalhoMargensBB cabecalho() const;
    bool camposValidos() const;

protected:
    void BTNOKClick() override;

private:
    void montarControles();
    void erro(const QString& texto);
    bool m_rodando = false;
};

} // namespace loans::forms
