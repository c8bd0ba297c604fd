#pragma once
// The connection settings (F3 on the login form): the list of known databases
// and the edit view of one of them. Only "Conectar" writes connection.xml;
// whatever else changed is dropped when the form closes.

#include "access/AccessSettings.h"
#include "data/MessageSink.h"

#include <QDialog>

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;
class TDm;

namespace ds {
class DatasetModel;
}

namespace acesso {

class TFrmConexoes : public QDialog
{
    Q_OBJECT

public:
    // `messages` null: message boxes over this form.
    TFrmConexoes(TDm& dm, const QString& programFolder, AccessSettings settings, data::MessageSink* messages = nullptr,
                 QWidget* parent = nullptr);
    ~TFrmConexoes() override;

    // Shows the edit view (true) or the list view (false).
    void mudaEstado(bool editing);
    bool editing() const;
    // "INSERT" after "Novo", "EDIT" after "Editar".
    const QString& modo() const { return m_modo; }

    // The list's row (0-based, in the whole list) selected in the grid; -1 when none.
    int selectedRow() const;
    void selectRow(int row);
    int visibleRowCount() const;

    QGroupBox* gbConexoes = nullptr;
    QGroupBox* gbDados = nullptr;
    QTableView* grid = nullptr;
    QLineEdit* EBusca = nullptr;
    QPushButton* btnInserir = nullptr;
    QPushButton* btnEditar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnConectar = nullptr;
    QLineEdit* ENome = nullptr;
    QLineEdit* jvFeNome = nullptr;
    QToolButton* btnProcurar = nullptr;
    QLineEdit* EHost = nullptr;
    QPushButton* BtnTestar = nullptr;
    QPushButton* BtnSalvar = nullptr;
    QPushButton* BitBtn6 = nullptr;

public slots:
    void btnInserirClick();
    void btnEditarClick();
    void btnExcluirClick();
    void btnConectarClick();
    void BtnTestarClick();
    void BtnSalvarClick();
    void BitBtn6Click();
    void EBuscaChange(const QString& text);

private:
    void buildUi();
    void updateButtons();
    void warn(const QString& text);
    void browse();

    TDm& m_dm;
    QString m_file;
    AccessSettings m_settings;
    std::unique_ptr<data::MessageSink> m_ownSink;
    data::MessageSink* m_messages;
    ds::DatasetModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QString m_modo;
    int m_editRow = -1;
};

} // namespace acesso
