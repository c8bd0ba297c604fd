#pragma once
// "Comparativo de Valores - Consignações": a partner's consignment list (";" file with its
// header) and a bank's consignment details loaded side by side, each with a name search; the
// bank's instalments that the list marks with value zero are zeroed, and the persons whose two
// values differ are printed.

#include "data/FuncaoGeralLookups.h"
#include "loans/ComparativoValoresConsig.h"
#include "platform/report/Layout.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDm;

namespace loans::forms {

struct ComparativoConsigContext
{
    db::Transaction* tx = nullptr;  // required: the entity of the report
    TDm* dm = nullptr;
    FuncaoGeral::SqlEnv env;        // required: mensagens
};

class TFrmComparativoValoresConsig : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmComparativoValoresConsig(ComparativoConsigContext context, QWidget* parent = nullptr);

    QLineEdit* jvFeCSV = nullptr;
    QPushButton* jvFeCSVBotao = nullptr;
    QPushButton* Button1 = nullptr; // "Importar" the list
    QLineEdit* EPesqCSV = nullptr;
    QTableWidget* GridCSV = nullptr;
    QLineEdit* jvFeTXT = nullptr;
    QPushButton* jvFeTXTBotao = nullptr;
    QPushButton* Button2 = nullptr; // "Importar" the bank's file
    QLineEdit* EPesqTXT = nullptr;
    QTableWidget* GridTXT = nullptr;
    QPushButton* Button3 = nullptr; // "Atualizar Consignados TXT"
    QPushButton* Button4 = nullptr; // "Comparar Valores"
    QLabel* LProg = nullptr;
    QProgressBar* Gprog = nullptr;

    const std::vector<LinhaCsvConsig>& cdsCSV() const { return m_csv; }
    const std::vector<LinhaTxtConsig>& cdsTXT() const { return m_txt; }
    const std::vector<ComparacaoConsig>& cdsComparaValores() const { return m_comparacao; }

    // The open dialogs (tests replace them): the chosen name, empty when cancelled.
    std::function<QString()> escolherCSV;
    std::function<QString()> escolherTXT;
    // Shows the report; by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;

    void importaCSV();
    void importaTXT();
    void Button3Click();
    void Button4Click();
    void EPesqCSVChange();
    void EPesqTXTChange();

private:
    void progresso(const QString& texto, qint64 n, qint64 total);
    void mostrarRecusadas(const textfile::LineErrors& recusadas);
    void preencherCSV();
    void preencherTXT();
    template <typename Linha, typename Ler>
    void importar(QLineEdit* arquivo, std::vector<Linha>& destino, const QString& texto, Ler ler,
                  void (TFrmComparativoValoresConsig::*preencher)());

    ComparativoConsigContext m_ctx;
    std::vector<LinhaCsvConsig> m_csv;
    std::vector<LinhaTxtConsig> m_txt;
    std::vector<ComparacaoConsig> m_comparacao;
};

} // namespace loans::forms
