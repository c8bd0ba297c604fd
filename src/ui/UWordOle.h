#pragma once
// The mail merge of the documents (contracts, receipts, per diems, margin
// statements): the program fills the operator's .docx or .odt template from
// the data file the CSV export wrote, writes one new document beside the
// template (in the installation's doc folder when that one is not writable),
// opens it with the desktop's default application and shows its path.
//
// No other program is driven or closed, the template is never written, and
// every failure is named to the operator.

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace data {
class MessageSink;
}

namespace ui {

class TWord
{
public:
    explicit TWord(data::MessageSink* mensagens = nullptr, QWidget* parent = nullptr);
    ~TWord();

    // Merges the data file `CaminhaBanco` (";", Windows-1252, as GeraCSV
    // writes it) into a new document made from the template `CaminhoArquivo`,
    // opens it and shows its path. Returns the new document's path, or an
    // empty text when the merge was refused or failed (the reason shown).
    QString AbrirMalaDireta(const QString& CaminhoArquivo, const QString& CaminhaBanco);

    // Asks for the template ("Selecione o Arquivo"); empty when cancelled.
    // Tests replace it.
    std::function<QString()> escolherModelo;
    // Opens a document with the desktop's default application. Tests replace it.
    std::function<bool(const QUrl&)> abrirDocumento;

    // The flow every mail-merge document runs after writing its data file:
    // ask for the template and merge it. Empty when the operator cancelled or
    // the merge failed.
    QString escolherEMesclar(const QString& arquivoDados);

private:
    data::MessageSink& sink();

    data::MessageSink* m_mensagens;
    QWidget* m_parent;
    std::unique_ptr<data::MessageSink> m_caixas;
};

} // namespace ui
