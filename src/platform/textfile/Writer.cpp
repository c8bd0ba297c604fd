#include "platform/textfile/Writer.h"

#include "platform/system/Cp1252.h"
#include "platform/system/PrivateFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include <unistd.h>

namespace textfile {

namespace {

bool renomear(const QString& de, const QString& para, QString* erro)
{
    if (std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0)
        return true;
    if (erro)
        *erro = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// A copy of an existing target under a free name beside it, so that it can be put back: a hard
// link when the file system has them (the target itself is never missing), a copy otherwise.
// The target is held while its copy lives, so that another run's sweep of leftovers never takes
// the copy of a run still at work (a hard link shares the target's lock).
QString guardarAnterior(const QString& alvo, sys::WriteHold& hold)
{
    const QFileInfo info(alvo);
    hold = sys::WriteHold(alvo);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        QString nome;
        {
            QTemporaryFile t(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                             + QStringLiteral(".anterior.XXXXXX"));
            if (!t.open())
                break;
            nome = t.fileName();
        } // the reserved name is free again
        if (::link(QFile::encodeName(alvo).constData(), QFile::encodeName(nome).constData()) == 0)
            return nome;
        if (errno == EEXIST)
            continue;
        if (QFile::copy(alvo, nome)) {
            hold = sys::WriteHold(nome);
            return nome;
        }
        break;
    }
    throw Error(QStringLiteral("Não foi possível guardar o arquivo anterior \"%1\" antes de substituí-lo.").arg(alvo));
}

} // namespace

// ------------------------------------------------------------------ Writer

Writer::Writer(QString target, const WriterOptions& options) : m_target(std::move(target)), m_options(options)
{
    const QFileInfo info(m_target);
    m_file = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                              + QStringLiteral(".XXXXXX"));
    // A temporary is made 0600; made so again in case the platform's default ever widens.
    if (!m_file->open() || !sys::makePrivate(*m_file))
        throw Error(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(m_target, m_file->errorString()));
    m_hold = sys::WriteHold(m_file->handle());
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
}

Writer::~Writer() = default;

void Writer::write(const QString& line)
{
    const qint64 numero = m_lines + 1;
    if (m_options.lineLength > 0 && line.size() != m_options.lineLength)
        throw Error(QStringLiteral("A linha %1 do arquivo \"%2\" tem %3 posições em vez de %4.")
                        .arg(numero)
                        .arg(QFileInfo(m_target).fileName())
                        .arg(line.size())
                        .arg(m_options.lineLength));
    const std::optional<QByteArray> bytes = m_options.utf8 ? std::optional<QByteArray>(line.toUtf8()) : sys::toCp1252Exact(line);
    if (!bytes) {
        QString c;
        for (QChar ch : line)
            if (!sys::isCp1252Encodable(QString(ch))) {
                c = ch;
                break;
            }
        throw Error(QStringLiteral("A linha %1 do arquivo \"%2\" tem o caractere \"%3\", que o arquivo "
                                   "(Windows-1252) não comporta.")
                        .arg(numero)
                        .arg(QFileInfo(m_target).fileName(), c));
    }
    for (std::size_t i = 0; i < m_tallies.size(); ++i) {
        const Tally& t = m_tallies[i];
        if (!t.counts || !t.counts(line))
            continue;
        TallyValue& v = m_tallyValues[i];
        ++v.lines;
        if (t.sumWidth > 0) {
            bool ok = false;
            const qint64 n = line.mid(t.sumStart - 1, t.sumWidth).toLongLong(&ok);
            if (!ok)
                throw Error(QStringLiteral("A linha %1 do arquivo \"%2\" não tem um número nas posições %3 a %4.")
                                .arg(numero)
                                .arg(QFileInfo(m_target).fileName())
                                .arg(t.sumStart)
                                .arg(t.sumStart + t.sumWidth - 1));
            v.sum += n;
        }
    }
    if ((m_pendingEnd && m_file->write("\r\n", 2) != 2) || m_file->write(*bytes) != bytes->size())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_target, m_file->errorString()));
    if (m_pendingEnd) {
        m_hash->addData(QByteArrayView("\r\n", 2));
        m_bytes += 2;
    }
    m_hash->addData(*bytes);
    m_bytes += bytes->size();
    m_pendingEnd = true;
    ++m_lines;
}

int Writer::addTally(Tally tally)
{
    m_tallies.push_back(std::move(tally));
    m_tallyValues.emplace_back();
    return int(m_tallies.size()) - 1;
}

void Writer::expect(const QString& what, qint64 declared, qint64 written) const
{
    if (declared != written)
        throw Error(QStringLiteral("Arquivo \"%1\": %2 %3 difere do que foi gravado (%4).")
                        .arg(QFileInfo(m_target).fileName(), what)
                        .arg(declared)
                        .arg(written));
}

void Writer::finish()
{
    if (!m_file->isOpen())
        return;
    if (m_options.endLastLine && m_pendingEnd) {
        if (m_file->write("\r\n", 2) != 2)
            throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_target, m_file->errorString()));
        m_hash->addData(QByteArrayView("\r\n", 2));
        m_bytes += 2;
    }
    m_pendingEnd = false;
    // On the disk before it can take its name: a power cut never leaves a short file under it.
    if (!sys::syncToDisk(*m_file))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_target, m_file->errorString()));
    m_file->close();
    if (m_file->error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(m_target, m_file->errorString()));
}

// ------------------------------------------------------------------ Output

Output::Output() : m_rename(renomear) {}

Output::~Output() = default; // the writers' temporary files go with them unless put in place

Writer& Output::open(const QString& target, const WriterOptions& options)
{
    if (m_committed)
        throw std::logic_error("textfile::Output: open after commit");
    if (target.trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o nome do arquivo."));
    const QFileInfo info(target);
    if (info.isDir())
        throw Error(QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(target));
    if (!info.absoluteDir().exists())
        throw Error(QStringLiteral("A pasta \"%1\" não existe.").arg(info.absolutePath()));
    const QString absoluto = info.absoluteFilePath();
    for (const auto& w : m_writers)
        if (QFileInfo(w->target()).absoluteFilePath() == absoluto)
            throw Error(QStringLiteral("O arquivo \"%1\" seria gravado duas vezes na mesma geração.").arg(target));
    // A killed earlier run's temporary and kept copy of this name go first.
    sys::removeLeftovers(absoluto);
    m_writers.push_back(std::unique_ptr<Writer>(new Writer(absoluto, options)));
    return *m_writers.back();
}

std::vector<WrittenFile> Output::written() const
{
    std::vector<WrittenFile> r;
    r.reserve(m_writers.size());
    for (const auto& w : m_writers)
        r.push_back({w->target(), w->m_bytes, w->m_hash->result().toHex()});
    return r;
}

QStringList Output::commit(const std::function<void()>& confirm)
{
    if (m_committed)
        throw std::logic_error("textfile::Output: commit twice");
    for (const auto& w : m_writers)
        w->finish();

    struct Destino
    {
        Writer* writer = nullptr;
        QString anterior; // the earlier file's copy, when there was one
        std::shared_ptr<sys::WriteHold> hold = std::make_shared<sys::WriteHold>();
        bool posto = false;
    };
    std::vector<Destino> destinos;
    destinos.reserve(m_writers.size());
    auto desfazer = [&destinos] {
        for (auto it = destinos.rbegin(); it != destinos.rend(); ++it) {
            if (it->posto) {
                if (it->anterior.isEmpty())
                    QFile::remove(it->writer->target());
                else if (renomear(it->anterior, it->writer->target(), nullptr))
                    it->anterior.clear();
            }
            if (!it->anterior.isEmpty())
                QFile::remove(it->anterior);
        }
    };
    try {
        for (const auto& w : m_writers) {
            Destino d;
            d.writer = w.get();
            if (QFileInfo::exists(w->target()))
                d.anterior = guardarAnterior(w->target(), *d.hold);
            destinos.push_back(d);
        }
        // The history first: from here on, what it names may be missing but never unrecorded.
        if (confirm)
            confirm();
    } catch (...) {
        desfazer();
        throw;
    }
    try {
        for (Destino& d : destinos) {
            QString erro;
            if (!m_rename(d.writer->m_file->fileName(), d.writer->target(), &erro))
                throw PlacementError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(d.writer->target(), erro));
            d.writer->m_file->setAutoRemove(false);
            d.posto = true;
        }
    } catch (...) {
        desfazer();
        throw;
    }
    // The new names on the disk too. Every file is in place already: a folder the file system
    // cannot sync (some network shares) leaves the run as it is.
    std::set<QString> pastas;
    for (const Destino& d : destinos)
        pastas.insert(QFileInfo(d.writer->target()).absolutePath());
    for (const QString& pasta : pastas)
        sys::syncFolder(pasta);
    QStringList nomes;
    for (const Destino& d : destinos) {
        if (!d.anterior.isEmpty())
            QFile::remove(d.anterior);
        nomes << d.writer->target();
    }
    m_committed = true;
    return nomes;
}

} // namespace textfile
