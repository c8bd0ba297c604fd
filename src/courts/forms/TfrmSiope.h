#pragma once
// "SIOPE": the year and the bimester; the file's name (installation root, municipality,
// year, bimester) shown read-only; OK writes the bimester's education-pay file after the
// competence and register checks (courts/GeracaoSiope.h).

#include "courts/GeracaoSiope.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace courts::forms {

struct SiopeContext
{
    db::Transaction* tx = nullptr; // the main transaction
    FuncaoGeral::SqlEnv env;       // root, message window, today
    // Shows the findings; the critique report's preview when unset.
    std::function<void(const data::ErrosExportacao&)> mostrarErros;
};

class TfrmSiope : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSiope(SiopeContext ctx, QWidget* parent = nullptr);
    ~TfrmSiope() override;

    QComboBox* Cbano = nullptr;
    QComboBox* Cbmes = nullptr;
    QLineEdit* ECaminho = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* lStatus = nullptr;
    QPushButton* BTNOK = nullptr;

    void nomeDoArquivo();
    void BTNOKClick();
    const siope::SaidaSiope& ultimaSaida() const { return m_saida; }

private:
    SiopeContext m_ctx;
    siope::SaidaSiope m_saida;
    bool m_rodando = false;
};

} // namespace courts::forms
