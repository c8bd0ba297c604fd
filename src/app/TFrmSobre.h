#pragma once
// "Sobre": the product's name and the program's version, and from it the
// update history ("Históricos de atualizações"), the text the installation
// keeps in bin/readme.txt under the root, plain or rich text. Neither window
// asks for a permission.

#include "data/MessageSink.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTextEdit;

namespace app {

class TFrmHistoricoAtualizacoes : public QDialog
{
    Q_OBJECT

public:
    // Loads the history file when created, so an edited file shows at the next
    // opening. A file that cannot be read is said in a message and the window
    // opens with an empty history.
    TFrmHistoricoAtualizacoes(const QString& arquivo, data::MessageSink* mensagens, QWidget* parent = nullptr);
    ~TFrmHistoricoAtualizacoes() override;

    QTextEdit* reHistorico = nullptr;
    QPushButton* BtnOK = nullptr;

    // The text of the file's bytes: rich text (RTF) reduced to its text, plain
    // text read as UTF-8 or, when it is not, as Windows-1252.
    static QString textoDoHistorico(const QByteArray& bytes);

private:
    std::unique_ptr<data::MessageSink> m_ownSink;
};

class TFrmSobre : public QDialog
{
    Q_OBJECT

public:
    struct Opcoes
    {
        QString versao;                 // empty: the program's version (sys::appVersionString)
        QString raiz;                   // installation root; empty: sys::installationRoot()
        data::MessageSink* mensagens = nullptr; // null: message boxes
    };

    explicit TFrmSobre(QWidget* parent = nullptr);
    TFrmSobre(Opcoes opcoes, QWidget* parent = nullptr);
    ~TFrmSobre() override;

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QPushButton* BtnHistorico = nullptr;   // "Histórico de atualizações"
    QPushButton* BtnOK = nullptr;

    // bin/readme.txt under the root.
    QString arquivoHistorico() const;

    // Opens the update history over the box, modally.
    void abrirHistorico();
    // Called with the history window instead of showing it modally (tests).
    std::function<void(TFrmHistoricoAtualizacoes&)> aoAbrirHistorico;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Opcoes m_opcoes;
};

} // namespace app
