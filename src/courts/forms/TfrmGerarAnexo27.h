#pragma once
// "Gera Anexo 27": the year, the semester, the generation date and "Regeraçao"; OK runs the
// checks (the operator may print the findings or go on) and writes the semester's FUNDEB file
// into <root>/SIAIRN/<unit>/, recording the bonds in the Anexo 27 database
// (courts/GeracaoAnexo27.h).

#include "courts/GeracaoAnexo27.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class CampoData;
class IQuestion;
} // namespace ui

namespace courts::forms {

struct GerarAnexo27Context
{
    db::Transaction* tx = nullptr;     // the main transaction
    db::Transaction* anexo = nullptr;  // the Anexo 27 database's (null or inactive: not connected)
    FuncaoGeral::SqlEnv env;           // root, message window
    ui::IQuestion* pergunta = nullptr; // the question on findings; null: a message box
    // Shows the findings; the critique report's preview when unset.
    std::function<void(const data::ErrosExportacao&)> mostrarErros;
    std::function<QTime()> agora; // the header's time; the clock when unset
};

class TfrmGerarAnexo27 : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGerarAnexo27(GerarAnexo27Context ctx, QWidget* parent = nullptr);
    ~TfrmGerarAnexo27() override;

    QLineEdit* eano = nullptr;
    QComboBox* Cbmes = nullptr;
    ui::CampoData* JvDateEdit1 = nullptr;
    QCheckBox* cbregerar = nullptr;
    QLineEdit* ECaminho = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* LProgresso = nullptr;
    QPushButton* BTNOK = nullptr;

    void BTNOKClick();
    const anexo27::Saida& ultimaSaida() const { return m_saida; }
    const QString& unidade() const { return m_unidade; }

private:
    GerarAnexo27Context m_ctx;
    QString m_unidade;
    anexo27::Saida m_saida;
    bool m_rodando = false;
};

} // namespace courts::forms
