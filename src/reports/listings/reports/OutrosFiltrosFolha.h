#pragma once
// The selections the payroll listings' filters add beside the base filter: the bank
// (upper case, three characters at most), the level, the " Com conta ?" choice and the
// admission period, built alike on each form and read into data::OpcoesFiltroFolha.

#include "data/FiltroFolha.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace ui {
class CampoData;
}

namespace listings::reports {

struct OutrosFiltrosFolha
{
    QLineEdit* banco = nullptr;       // "EBanco"
    QComboBox* nivel = nullptr;       // "CBBNIVEL": "Nível médio", "Nível Superior", "Nenhum"; none chosen
    QGroupBox* conta = nullptr;       // "RBGConta"
    QRadioButton* contaSim = nullptr;
    QRadioButton* contaNao = nullptr;
    QRadioButton* contaAmbos = nullptr;
    QGroupBox* admissao = nullptr;    // "GBAdmissao", its title given
    ui::CampoData* inicio = nullptr;  // "deInicio"
    ui::CampoData* fim = nullptr;     // "deFim"

    // The controls, children of `pai`, laid out in their own boxes (the bank and the level are
    // left to the form's layout).
    static OutrosFiltrosFolha criar(QWidget* pai, const QString& tituloAdmissao);

    // Admission (both dates valid), level and account into `f`.
    void aplicar(data::OpcoesFiltroFolha& f) const;
};

} // namespace listings::reports
