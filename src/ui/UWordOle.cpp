#include "ui/UWordOle.h"

#include "data/MessageSink.h"
#include "platform/office/MailMerge.h"
#include "platform/system/Installation.h"
#include "ui/MessageBoxes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>

namespace ui {

TWord::TWord(data::MessageSink* mensagens, QWidget* parent) : m_mensagens(mensagens), m_parent(parent)
{
    escolherModelo = [this] {
        return QFileDialog::getOpenFileName(m_parent, QStringLiteral("Selecione o Arquivo"), QString(),
                                            QStringLiteral("Documento de texto (*.docx *.odt *.doc)"));
    };
    abrirDocumento = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

TWord::~TWord() = default;

data::MessageSink& TWord::sink()
{
    if (m_mensagens)
        return *m_mensagens;
    if (!m_caixas)
        m_caixas = std::make_unique<MessageBoxSink>(m_parent);
    return *m_caixas;
}

QString TWord::AbrirMalaDireta(const QString& CaminhoArquivo, const QString& CaminhaBanco)
{
    QString documento;
    try {
        documento = office::mergeToNewDocument(CaminhoArquivo, CaminhaBanco, sys::docFolder());
    } catch (const office::PackageError& e) {
        sink().show(data::kAttentionTitle, e.message(), data::MessageSink::Icon::Warning);
        return {};
    } catch (const office::CsvError& e) {
        sink().show(data::kAttentionTitle, e.message(), data::MessageSink::Icon::Warning);
        return {};
    }
    QString texto = QStringLiteral("Documento gerado:\r%1").arg(QDir::toNativeSeparators(documento));
    if (!abrirDocumento || !abrirDocumento(QUrl::fromLocalFile(documento)))
        texto += QStringLiteral("\rNão foi possível abri-lo com o programa padrão; abra-o pela pasta indicada.");
    sink().show(data::kAppTitle, texto, data::MessageSink::Icon::Information);
    return documento;
}

QString TWord::escolherEMesclar(const QString& arquivoDados)
{
    const QString modelo = escolherModelo ? escolherModelo() : QString();
    if (modelo.isEmpty())
        return {};
    return AbrirMalaDireta(modelo, arquivoDados);
}

} // namespace ui
