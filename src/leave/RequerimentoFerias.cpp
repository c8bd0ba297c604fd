/*
 * Turns the vacation request template into the finished letter: locate the file, read and decode
 * it, then substitute the placeholders in the text.
 */
#include "leave/RequerimentoFerias.h"

#include "platform/system/Cp1252.h"
#include "platform/system/Installation.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <utility>

namespace leave {

QString caminhoModeloRequerimento()
{
    return QDir(sys::configFolder()).filePath(QStringLiteral("rptReqFerias.tbq"));
}

QString decodificarModelo(const QByteArray& bytes)
{
    // Stateless makes a multi-byte sequence cut off at the end of the file count as an error;
    // otherwise it would be held back for a next call and the fallback below would not be taken.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    return sys::fromCp1252(bytes);
}

std::optional<QString> lerModeloRequerimento(const QString& caminho)
{
    QFile f(caminho);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodificarModelo(f.readAll());
}

// The template is taken by value, so the caller's text stays unchanged and can be filled again for
// another vacation.
QString preencherRequerimento(QString modelo, const CamposRequerimento& c)
{
    const std::pair<const char*, const QString*> ordem[] = {
        {"<<MATRICULA>>", &c.matricula},     {"<<NOME>>", &c.nome},
        {"<<LOTACAO>>", &c.lotacao},         {"<<ORGAO>>", &c.orgao},
        {"<<CARGO>>", &c.cargo},             {"<<GOZOINI>>", &c.gozoIni},
        {"<<GOZOFIM>>", &c.gozoFim},         {"<<AQUISINI>>", &c.aquisIni},
        {"<<AQUISFIM>>", &c.aquisFim},       {"<<DATA_EXTENSO>>", &c.dataExtenso},
        {"<<CIDADE_ENTIDADE>>", &c.cidadeEntidade}, {"<<NOME_ENTIDADE>>", &c.nomeEntidade},
    };
    for (const auto& [marca, valor] : ordem)
        modelo.replace(QLatin1String(marca), valor->trimmed(), Qt::CaseInsensitive);
    return modelo;
}

} // namespace leave
