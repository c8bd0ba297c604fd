#pragma once
// "Backup e Restauração de Banco de Dados": the backup page writes the pack of
// the installation's databases, the restore page restores one, and lists the
// other connections to the main database. The work is done by acesso::Backup;
// the form gathers the path and the kind, shows the progress lines and the
// messages, and refreshes the main window's title afterwards.

#include "access/Backup.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class TDm;

namespace acesso {

class TFrmBackup : public QDialog
{
    Q_OBJECT

public:
    // `context.messages` null: message boxes over this form; `context.confirm`
    // empty: a Yes/No box. `context.onLine` is the form's own (the page's lines).
    TFrmBackup(TDm& dm, BackupContext context, QWidget* parent = nullptr);
    ~TFrmBackup() override;

    // Receives the main window's new title after a backup or a restore.
    void setCaptionCallback(std::function<void(const QString&)> cb) { m_caption = std::move(cb); }

    Backup& rules() const { return *m_backup; }

    QTabWidget* paginas = nullptr;
    QLineEdit* EArquivo = nullptr;
    QToolButton* btnArquivo = nullptr;
    QRadioButton* RbPrincipal = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QPushButton* btnBackup = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* EArquivo2 = nullptr;
    QToolButton* btnArquivo2 = nullptr;
    QPushButton* btnRestaurar = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QTableWidget* gridConexoes = nullptr;
    QPushButton* bsSkinButton1 = nullptr;

    void btnBackupClick();
    void btnRestaurarClick();
    void bsSkinButton1Click();   // "Atualizar"

private:
    void buildUi();
    void preencheConexoes();
    void atualizaFrmPrincipal();
    void appendLine(QPlainTextEdit* memo, const QString& text);

    TDm& m_dm;
    std::unique_ptr<data::MessageSink> m_ownSink;
    data::MessageSink* m_messages = nullptr;
    std::unique_ptr<Backup> m_backup;
    QPlainTextEdit* m_memo = nullptr;   // the page whose operation runs
    std::function<void(const QString&)> m_caption;
};

} // namespace acesso
