#pragma once
// "Geração EContas - Pará": the budget year, the quadrimester, "Não enviar funcionários sem
// PIS/PASEP" and the folder the files go to. OK checks the registers (their report when they
// have findings) and writes the consolidated file and one file per managing unit, previews the
// generation summary and says "Arquivo gerado com sucesso". Years before 2015 go to the older
// layout (geraEcontas2014). Opened by the "Inconsistências" command (setting "so_relatorio"),
// the form only checks: "Relatório de inconsistências do E-Contas".

#include "courts/GeracaoEContas.h"
#include "platform/report/Report.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace courts::forms {

struct GeraEContasContext
{
    db::Transaction* tx = nullptr; // the main transaction
    FuncaoGeral::SqlEnv env;       // root, message window, clock
    bool soRelatorio = false;      // the critique-only screen
    // Shows a report (the critique's findings, the generation summary); a preview when unset.
    std::function<void(const report::Document&)> mostrar;
    // Tests make putting the files in place fail.
    textfile::Output::Rename renomear;
    // Tests fail a run from inside it: called at every step with the status text.
    std::function<void(const QString& status)> aoAvancar;
};

class TFRMGERARSIMPARA : public QDialog
{
    Q_OBJECT

public:
    explicit TFRMGERARSIMPARA(GeraEContasContext ctx, QWidget* parent = nullptr);
    ~TFRMGERARSIMPARA() override;

    QComboBox* Cbano = nullptr;
    QComboBox* Cbmes = nullptr;
    QCheckBox* CBPisPasep = nullptr;
    QLabel* lSalvarEm = nullptr;
    QLineEdit* feArquivo = nullptr;
    QLabel* LProgresso = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;

    bool soRelatorio() const { return m_ctx.soRelatorio; }
    // The layout of the last run that passed the year and quadrimester checks.
    std::optional<econtas::Variante> ultimaVariante() const { return m_variante; }
    // The files of the last complete generation.
    const QStringList& arquivos() const { return m_arquivos; }

    void btnGerarClick();
    // The run the click hands the years before 2015 to.
    void geraEcontas2014();

private:
    class Andamento;
    // The year (four digits) and a quadrimester item; false after the message.
    bool periodoValido();
    // The critique, then the generation in the layout of the year.
    void executar();
    void mostrar(const report::Document& d);
    void mensagem(const QString& texto, bool aviso);

    GeraEContasContext m_ctx;
    std::optional<econtas::Variante> m_variante;
    QStringList m_arquivos;
    bool m_rodando = false;
};

} // namespace courts::forms
