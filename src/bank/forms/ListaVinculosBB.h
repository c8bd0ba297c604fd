#pragma once
// The list of bonds that the account-opening and PASEP registration forms build by hand: a
// registration typed (its person's name shown as it is typed) or found with F2, "Adicionar" to
// append it, "Excluir" to remove the selected entries. A registration that names no bond is not
// added.

#include "data/FuncaoGeralLookups.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace bank::forms {

class ListaVinculosBB : public QWidget
{
    Q_OBJECT

public:
    // `nomeDe` gives the person's name of a registration, empty when it names no bond.
    ListaVinculosBB(std::function<QString(const QString&)> nomeDe, QWidget* parent = nullptr);

    QLineEdit* EMatric = nullptr;
    QLabel* LNome = nullptr;
    QPushButton* TBXButton1 = nullptr; // "Adicionar"
    QPushButton* TBXButton2 = nullptr; // "Excluir"
    QTreeWidget* LVFunc = nullptr;

    // F2 in the registration (the form opens its search).
    std::function<void()> pesquisar;
    // A message for the operator (the refused entry).
    std::function<void(const QString&)> avisar;

    // Appends the typed registration; false (with the message) when it names no bond.
    bool CriarLista();
    void excluirSelecionados();
    // Appends entries at the end, in order.
    void acrescentar(const std::vector<std::pair<QString, QString>>& entradas);
    // (registration, name) in list order.
    std::vector<std::pair<QString, QString>> entradas() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostrarNome();
    std::function<QString(const QString&)> m_nomeDe;
};

// The foot both forms share: the file to write ("Procurar ..."), the progress and OK / Cancel,
// added to `v` of `form`; `rotuloArquivo` is the file's caption with its shortcut.
struct RodapeArquivoBB
{
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* Lprog = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;
};
RodapeArquivoBB montarRodapeArquivo(QWidget* form, QVBoxLayout* v, const QString& rotuloArquivo);

} // namespace bank::forms
