#pragma once
// The CSV export dialog ("Gerar Arquivo CSV") shown over a report's result:
// the file name (typed or chosen), the date and money formats, each shown as
// today's date or 380 written in it, and whether amounts in words are
// written. OK writes the file with GeraCSV; the dialog stays open for another
// run until the operator closes it.

#include "data/reports/UMalaDireta.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ds {
class Dataset;
}

namespace ui {

class TFrmCSV : public QDialog
{
    Q_OBJECT

public:
    // Over an open dataset (its visible fields; DsCSV of the original).
    TFrmCSV(ds::Dataset& qry, data::MessageSink* mensagens = nullptr, QWidget* parent = nullptr);
    // Over rows a caller produces afresh for every run (a query read forward).
    TFrmCSV(std::function<UMalaDireta::LinhasCSV()> fonte, data::MessageSink* mensagens = nullptr,
            QWidget* parent = nullptr);

    // The date patterns, in the order of the choices, and the money patterns.
    static const QStringList& formatosData();
    static const QStringList& formatosMoeda();

    // BTNOKClick: writes the file; false (with the message) when no file is
    // named or the export failed.
    bool BTNOKClick();
    // BitBtn1Click: the save dialog; its choice goes to EArquivo.
    void BitBtn1Click();
    // The options of the chosen controls, as BTNOKClick passes them.
    UMalaDireta::OpcoesCSV opcoes() const;

    // Asks for the file to write (a save dialog; tests replace it).
    std::function<QString()> escolherArquivo;

    QLineEdit* EArquivo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QButtonGroup* RGFormatDate = nullptr;
    QButtonGroup* RGFormatMoeda = nullptr;
    QCheckBox* cbExtenso = nullptr;
    QProgressBar* Gprog = nullptr;
    QPushButton* BTNOK = nullptr;

private:
    void montar();
    data::MessageSink& sink();

    std::function<UMalaDireta::LinhasCSV()> m_fonte;
    data::MessageSink* m_mensagens;
    std::unique_ptr<data::MessageSink> m_caixas;
};

} // namespace ui
