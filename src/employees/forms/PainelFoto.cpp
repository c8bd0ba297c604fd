/*
 * Shows a person's photo and lets one button either load a picture or erase the present one. The
 * owner calls mostrar when the person changes and trocar to carry out a click, which the panel
 * itself only passes on through botaoClicado. The photo lives in the dataset's FOTO field; trocar
 * changes that field and leaves posting to the caller.
 */
#include "employees/forms/PainelFoto.h"

#include "data/MessageSink.h"
#include "employees/CadastroFuncionario.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace employees::forms {

PainelFoto::PainelFoto(QWidget* parent)
    : QGroupBox(QStringLiteral("Foto"), parent)
{
    setObjectName(QStringLiteral("PainelFoto"));
    setProperty("tag", 1);
    auto* l = new QVBoxLayout(this);
    m_foto = new QLabel(this);
    m_foto->setObjectName(QStringLiteral("ImgFoto"));
    m_foto->setFixedSize(120, 150);
    m_foto->setScaledContents(true);
    m_foto->setFrameShape(QFrame::Box);
    m_botao = new QPushButton(QStringLiteral("Carregar"), this);
    m_botao->setObjectName(QStringLiteral("BtnFoto"));
    m_botao->setProperty("tag", 1);
    m_botao->setEnabled(false);
    m_botao->hide();
    l->addWidget(m_foto, 0, Qt::AlignHCenter);
    l->addWidget(m_botao);
    // Kept as a replaceable callable; an empty path means the user gave up, and trocar treats an
    // unset callable the same way.
    escolherFoto = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.BMP *.JPG *.JPEG)"));
    };
    connect(m_botao, &QPushButton::clicked, this, &PainelFoto::botaoClicado);
}

// Moving the mouse onto the button sends the panel no Leave, as the button is its child, so it
// stays visible to be clicked.
bool PainelFoto::event(QEvent* e)
{
    if (e->type() == QEvent::Enter)
        m_botao->show();
    else if (e->type() == QEvent::Leave)
        m_botao->hide();
    return QGroupBox::event(e);
}

void PainelFoto::mostrar(const ds::Dataset* pessoa)
{
    QByteArray bytes;
    if (pessoa && pessoa->isActive() && !pessoa->isEmpty())
        if (const ds::Field* f = pessoa->findField(QStringLiteral("FOTO")); f && !f->isNull())
            bytes = f->asBytes();
    QImage picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    m_foto->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    // The caption follows the stored bytes, not the decoded picture: bytes that cannot be decoded
    // show a blank photo but can still be erased.
    m_botao->setText(bytes.isEmpty() ? QStringLiteral("Carregar") : QStringLiteral("Apagar"));
}

// The field's content, not the caption, decides between erasing and loading. The steps sit in a
// lambda so that each early return still reaches the final mostrar.
void PainelFoto::trocar(ds::Dataset& pessoa, data::MessageSink& mensagens)
{
    ds::Field& f = pessoa.fieldByName(QStringLiteral("FOTO"));
    auto carregar = [&] {
        if (!f.isNull() && !f.asBytes().isEmpty()) {
            f.clear();
            return;
        }
        const QString caminho = escolherFoto ? escolherFoto() : QString();
        if (caminho.isEmpty())
            return;
        const FotoAceita aceita = VerificarFoto(caminho, QFileInfo(caminho).size());
        if (aceita == FotoAceita::Formato) {
            mensagens.show(data::kAppTitle, kMsgFotoFormato, data::MessageSink::Icon::Warning);
            return;
        }
        QFile file(caminho);
        if (!file.open(QIODevice::ReadOnly)) {
            mensagens.show(data::kAppTitle, QStringLiteral("Não foi possível ler o arquivo ") + caminho,
                           data::MessageSink::Icon::Error);
            return;
        }
        // At most one byte past the limit: the size is what is judged, the bytes what is stored.
        const QByteArray bytes = file.read(kFotoLimite + 1);
        // An oversized file is read only in part and may fail to decode for that reason, so only
        // shorter data is judged on format.
        if (QImage::fromData(bytes).isNull() && bytes.size() < kFotoLimite) {
            mensagens.show(data::kAppTitle, kMsgFotoFormato, data::MessageSink::Icon::Warning);
            return;
        }
        // The limit itself is refused: kFotoLimite - 1 bytes pass, kFotoLimite do not.
        if (aceita == FotoAceita::Tamanho || bytes.size() >= kFotoLimite) {
            mensagens.show(data::kAppTitle, kMsgFotoTamanho, data::MessageSink::Icon::Warning);
            f.clear();
            return;
        }
        f.setValue(db::Value(bytes));
    };
    carregar();
    mostrar(&pessoa);
}

} // namespace employees::forms
