#include "BlocosTemporarios.h"

#include <QDir>

#include <stdexcept>
#include <unistd.h>

namespace sys {

namespace {
constexpr qsizetype kBloco = 1 << 16;
}

BlocosTemporarios::BlocosTemporarios(Falha falha, const QString& modelo)
    : m_falha(std::move(falha))
    , m_modelo(modelo)
{
}

BlocosTemporarios::Lugar BlocosTemporarios::gravar(const char* dados, qint64 tamanho)
{
    if (!m_arquivo.isOpen()) {
        if (!m_modelo.isEmpty())
            m_arquivo.setFileTemplate(QDir(QDir::tempPath()).filePath(m_modelo));
        if (!m_arquivo.open())
            falhar(QStringLiteral("criar"));
        m_pendente.reserve(kBloco);
    }
    const Lugar lugar{m_fim + m_pendente.size(), qint32(tamanho)};
    m_pendente.append(dados, qsizetype(tamanho));
    if (m_pendente.size() >= kBloco)
        descarregar();
    return lugar;
}

QByteArray BlocosTemporarios::ler(const Lugar& lugar)
{
    if (!m_pendente.isEmpty()) {
        descarregar();
        if (!m_arquivo.flush())
            falhar(QStringLiteral("gravar"));
    }
    // Read past the file's own buffer, which a seek to each block would fill again.
    QByteArray bloco(lugar.tamanho, Qt::Uninitialized);
    if (lugar.tamanho > 0
        && (!m_arquivo.isOpen()
            || ::pread(m_arquivo.handle(), bloco.data(), size_t(lugar.tamanho), off_t(lugar.inicio)) != lugar.tamanho))
        falhar(QStringLiteral("ler"));
    return bloco;
}

void BlocosTemporarios::descarregar()
{
    if (m_arquivo.write(m_pendente) != m_pendente.size())
        falhar(QStringLiteral("gravar"));
    m_fim += m_pendente.size();
    m_pendente.clear();
}

void BlocosTemporarios::falhar(const QString& acao)
{
    if (m_falha)
        m_falha(acao, m_arquivo.errorString());
    throw std::runtime_error(QStringLiteral("Falha ao %1 o arquivo temporário: %2")
                                 .arg(acao, m_arquivo.errorString())
                                 .toStdString());
}

} // namespace sys
