#include "data/DefinicoesCampos.h"

#include "platform/system/Cp1252.h"

#include <QFile>
#include <QStringDecoder>

namespace data {

QStringList dividirDefinicao(const QString& linha)
{
    QStringList out;
    const qsizetype n = linha.size();
    qsizetype i = 0;
    auto branco = [&](qsizetype k) { return k < n && linha[k].unicode() <= u' ' ; };
    while (branco(i))
        ++i;
    while (i < n) {
        QString valor;
        if (linha[i] == u'"') {
            ++i;
            bool fechado = false;
            while (i < n) {
                if (linha[i] == u'"') {
                    if (i + 1 < n && linha[i + 1] == u'"') {
                        valor += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    fechado = true;
                    break;
                }
                valor += linha[i++];
            }
            if (!fechado)
                throw std::invalid_argument("aspas sem fechamento");
        } else {
            const qsizetype ini = i;
            while (i < n && linha[i].unicode() > u' ' && linha[i] != u';')
                ++i;
            valor = linha.mid(ini, i - ini);
        }
        out << valor;
        while (branco(i))
            ++i;
        if (i < n && linha[i] == u';') {
            if (i + 1 == n)
                out << QString();
            ++i;
            while (branco(i))
                ++i;
        }
    }
    return out;
}

bool DefinicaoCampo::ehCampo() const
{
    const QString id = identificador();
    if (id.isEmpty())
        return false;
    for (const QChar c : id)
        if (!c.isDigit())
            return false;
    return true;
}

std::vector<DefinicaoCampo> lerDefinicoesCampos(const QByteArray& conteudo, const QString& arquivo)
{
    QString texto;
    if (conteudo.startsWith("\xEF\xBB\xBF") || conteudo.startsWith("\xFF\xFE") || conteudo.startsWith("\xFE\xFF")) {
        auto enc = QStringConverter::encodingForData(conteudo);
        QStringDecoder dec(enc.value_or(QStringConverter::Utf8));
        texto = dec(conteudo);
    } else {
        texto = sys::fromCp1252(conteudo);
    }
    std::vector<DefinicaoCampo> out;
    const QStringList linhas = texto.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas[i].trimmed();
        if (linha.isEmpty())
            continue;
        auto recusar = [&](const QString& motivo) {
            throw ErroDefinicaoCampos(
                QStringLiteral("Arquivo de definição de campos %1, linha %2: %3").arg(arquivo).arg(i + 1).arg(motivo)
                    .toStdString());
        };
        DefinicaoCampo d;
        d.linha = i + 1;
        try {
            d.valores = dividirDefinicao(linha);
        } catch (const std::invalid_argument&) {
            recusar(QStringLiteral("aspas sem fechamento."));
        }
        if (d.ehCampo()) {
            if (d.valores.size() < 8)
                recusar(QStringLiteral("a definição de campo precisa de 8 valores."));
            bool ok = false;
            d.valores[6].trimmed().toInt(&ok);
            if (!ok)
                recusar(QStringLiteral("largura \"%1\" não é um número inteiro.").arg(d.valores[6]));
        }
        if (d.ehPrincipal() && d.clausula().trimmed().isEmpty())
            recusar(QStringLiteral("a linha PAI precisa da tabela principal."));
        if (d.ehJuncao() && (d.clausula().trimmed().isEmpty() || d.aliasJuncao().trimmed().isEmpty()))
            recusar(QStringLiteral("a junção precisa da cláusula e da tabela que fornece."));
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<DefinicaoCampo> lerArquivoDefinicoesCampos(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroDefinicaoCampos(
            QStringLiteral("Não foi possível ler o arquivo de definição de campos %1.").arg(caminho).toStdString());
    return lerDefinicoesCampos(f.readAll(), caminho);
}

QString nomeQualificado(const std::vector<DefinicaoCampo>& linhas, const QString& id)
{
    const QString chave = id.left(2).trimmed();
    QString nome;
    for (const DefinicaoCampo& d : linhas)
        if (d.identificador() == chave)
            nome = d.alias() + u'.' + d.campo();
    return nome;
}

} // namespace data
