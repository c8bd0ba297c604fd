#pragma once
// "Relatório de Liquidações": the SIM reports of a competence. Its command's kind chooses what OK
// runs: the critique's findings ("CRITICA") or one of the liquidation reports.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/textprint/TextDocument.h"

#include <QDialog>
#include <QMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ui {
class CampoData;
}

namespace sim::forms {

struct RptSIMContext
{
    db::Transaction* tx = nullptr;   // required
    FuncaoGeral::SqlEnv env;         // root (the error file lives under it) and message window (required)
    QMap<QString, QString> ajustes;  // "TipoRelatorio": the kind; "ocultar": controls hidden
};

class TRptSIM : public QDialog
{
    Q_OBJECT

public:
    explicit TRptSIM(RptSIMContext context, QWidget* parent = nullptr);
    ~TRptSIM() override;

    QLabel* Label1 = nullptr;
    QComboBox* CBBMes = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EANo = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Eversao = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Ecodmun = nullptr;
    QRadioButton* RBPrefeitura = nullptr;
    QRadioButton* RBCamara = nullptr;
    QLabel* Label16 = nullptr;
    ui::CampoData* DeEmissao = nullptr;
    QLabel* Label17 = nullptr;
    ui::CampoData* DeDFComp = nullptr;
    QLabel* Label18 = nullptr;
    ui::CampoData* DEFDecimo = nullptr;
    QCheckBox* CBAvisar = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QLabel* LProgresso = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* bsSkinButton1 = nullptr;

    const QString& tipoRelatorio() const { return m_tipo; }

    // Prints a document; by default its preview, from which it goes to the printer.
    std::function<void(const textprint::TextDocument&)> imprimir;

    void BTNOKClick();
    // Closes the form (no control calls it).
    void BtnSairClick() { close(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarControles();
    void FormShow();
    void ProcessaCriticas(const QString& mes, const QString& ano, const QList<qint64>& vinculos);
    void aviso(const QString& texto);

    RptSIMContext m_ctx;
    QString m_tipo;
};

} // namespace sim::forms
