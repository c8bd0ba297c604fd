#pragma once
// "Filtragem da Folha": which bonds a thirteenth-salary, salary-advance or
// vacation-advance payroll is generated for (bond types, one code per
// structure unit, inactive bonds, or none at all: "Incluir Manualmente") and
// which event each bond gets. OK checks the choices and writes them into the
// answers kept for the program's run, then accepts; "&Sair", Escape or
// closing rejects and writes nothing.

#include "calculation/FiltroFolha.h"

#include "data/FuncaoGeralSql.h"
#include "data/MessageSink.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDm;
class TDmPesquisa;

namespace calculation::forms {

class TFrmFiltroFolha : public QDialog
{
    Q_OBJECT

public:
    // The search dialog of F2: the list's name and the column to take; the
    // chosen value, or nothing when cancelled.
    using Pesquisa = std::function<std::optional<QString>(const QString& lista, const QString& coluna)>;

    // `tipoFolha`: the payroll type being opened ('D', 'A', 'F'). The answers
    // are written into `respostas` on OK. `pesquisa` null: the program's
    // search dialog over `pesquisas`.
    TFrmFiltroFolha(TDm& dm, QChar tipoFolha, RespostasFiltroFolha& respostas, data::MessageSink* mensagens,
                    TDmPesquisa* pesquisas = nullptr, Pesquisa pesquisa = {}, QWidget* parent = nullptr);

    // Whether the event is asked for (true when created; the vacation advance
    // sets it false, which hides the event and skips its checks).
    void setPedeEvento(bool pede);
    bool pedeEvento() const { return m_pedeEvento; }

    QListWidget* CLBVinculo = nullptr;
    QLineEdit *Eeve = nullptr, *EOrg = nullptr, *ELota = nullptr, *EDepto = nullptr, *ESetor = nullptr,
              *ECargo = nullptr, *EFonte = nullptr;
    QLabel *LEvento = nullptr, *LNomeEvento = nullptr, *LOrgao = nullptr, *LLota = nullptr, *LDepto = nullptr,
           *LSetor = nullptr, *LCargo = nullptr, *LFonte = nullptr;
    QCheckBox* CBInativo = nullptr;
    QCheckBox* CBManu = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnSair = nullptr;

public slots:
    // Checks the choices; a refusal beeps, shows its message and leaves the form open.
    void BtnOkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RespostasFiltroFolha lerRespostas() const;
    void pesquisar(QLineEdit* edit, const char* lista);

    TDm& m_dm;
    QChar m_tipoFolha;
    RespostasFiltroFolha& m_respostas;
    data::MessageSink* m_mensagens;
    TDmPesquisa* m_pesquisas;
    Pesquisa m_pesquisa;
    bool m_pedeEvento = true;
};

} // namespace calculation::forms
