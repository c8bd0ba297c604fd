#include "employees/QualificacaoCadastral.h"
#include "platform/system/InputFile.h"

#include "platform/db/Db.h"
#include "platform/system/Cp1252.h"
#include "platform/system/PrivateFile.h"
#include "platform/textfile/Reader.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace employees {

QString linhaQualificacao(const QString& cpf, const QString& nis, const QString& nome, const QDate& nascimento)
{
    return cpf.rightJustified(11, QLatin1Char('0')) + QLatin1Char(';') + nis.rightJustified(11, QLatin1Char('0'))
           + QLatin1Char(';') + nome + QLatin1Char(';')
           + (nascimento.isValid() ? nascimento.toString(QStringLiteral("ddMMyyyy")) : QString());
}

std::optional<int> escreverQualificacao(db::Transaction& tx, const QString& ano, const QString& mes,
                                        const QString& arquivo, QString* erro,
                                        const std::function<void(int, int)>& progresso)
{
    QStringList linhas;
    if (!mes.trimmed().isEmpty()) {
        db::Query q(tx, QStringLiteral(
            "SELECT FUNC.CPF, FUNC.PIS_PASEP, FUNC.NOME, FUNC.DATANASC FROM FUNCIONARIO FUNC WHERE EXISTS "
            "(SELECT 1 FROM FOLHA F WHERE F.CD_FUNCIONA = FUNC.MATRICULA AND F.ANO_REF = :ANO AND F.MES_REF = :MES) "
            "ORDER BY FUNC.NOME"));
        q.bind(QStringLiteral("ANO"), db::Value(ano));
        q.bind(QStringLiteral("MES"), db::Value(mes));
        q.execute();
        auto texto = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
        while (q.next())
            linhas << linhaQualificacao(texto(0).trimmed(), texto(1).trimmed(), texto(2),
                                        q.value(3).isNull() ? QDate() : q.value(3).toDate());
    }
    sys::PrivateSaveFile f(arquivo);
    const auto falha = [&]() -> std::optional<int> {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo);
        return std::nullopt;
    };
    if (!f.open(QIODevice::WriteOnly) || !sys::makePrivate(f))
        return falha();
    const int total = int(linhas.size());
    for (int i = 0; i < total; ++i) {
        const QByteArray bytes = sys::toCp1252(linhas[i]) + "\r\n";
        if (f.write(bytes) != bytes.size())
            return falha();
        if (progresso)
            progresso(i + 1, total);
    }
    if (!f.commit())
        return falha();
    return total;
}

std::optional<QString> mensagemQualificacao(int campo, const QString& valor)
{
    static const char* const kMensagens[] = {
        "NIS inválido",
        "CPF inválido",
        "NOME inválido",
        "Data de Nascimento inválida",
        "NIS inconsistente",
        "Data de Nascimento informada diverge da existente no CNIS",
        "NIS com óbito no CNIS",
        "CPF informado diverge do existente no CNIS",
        "CPF não preenchido no CNIS",
        "CPF informado não consta o Cadastro CPF",
        "CPF informado NULO no Cadastro CPF",
        "CPF informado CANCELADO no Cadastro CPF",
        "CPF informado SUSPENSO no Cadastro CPF",
        "Data de Nascimento informada diverge da existente no Cadastro CPF",
        "NOME informado diverge do existente no Cadastro CPF. Obs: Informa o nome que consta no CPF.",
        "Procurar Conveniadas da RFB: Correios, Banco do Brasil ",
    };
    // Made once: every finding of a flag shares its text.
    static const QStringList kTextos = [] {
        QStringList t;
        for (const char* m : kMensagens)
            t << QString::fromUtf8(m);
        return t;
    }();
    if (campo >= 4 && campo <= 19)
        return kTextos.at(campo - 4);
    if (campo == 20) {
        bool ok = false;
        const int v = valor.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        switch (v) {
        case 1: return QStringLiteral("Atualizar NIS no INSS – Ligar 135 para agendar atendimento;");
        case 2:
            return QStringLiteral("Atualizar o Cadastro NIS da CAIXA – Utilizar Cadastro NIS Empresa pelo "
                                  "Conectividade Social ou uma agência da CAIXA;");
        case 3: return QStringLiteral("Atualizar o Cadastro NIS em uma agência do Banco do Brasil.");
        default: return QString();
        }
    }
    return QString();
}

namespace {

// The findings of the answer's line `i` (from 0) of `total`, added to `achados`; false, with
// `erro` saying why, at a field 20 that is not a whole number.
bool lerLinhaRetorno(QString linha, int i, int total, std::vector<InconsistenciaCadastral>& achados, QString* erro)
{
    if (i < 2 || i >= total - 2)
        return true;
    if (linha.endsWith(QLatin1Char('\r')))
        linha.chop(1);
    const QStringList campos = linha.split(QLatin1Char(';'));
    if (campos.size() < 5)
        return true;
    for (int c = 4; c < campos.size(); ++c) {
        if (campos[c] < QLatin1String("1"))
            continue;
        const auto msg = mensagemQualificacao(c, campos[c]);
        if (!msg) {
            if (erro)
                *erro = QStringLiteral("Linha %1 do retorno: o campo 20 (\"%2\") não é um número inteiro.")
                            .arg(i + 1)
                            .arg(campos[c]);
            return false;
        }
        achados.push_back({campos[0], campos[1], campos[2], *msg});
    }
    return true;
}

// Walks the lines of an answer (a QString or its bytes) where they lie: a list of its lines
// would cost 24 bytes or more for each, dozens of times the file for a file of empty lines.
// `linha(inicio, tamanho)` gives the text of one.
template <class Texto, class Linha>
std::vector<InconsistenciaCadastral> lerLinhasRetorno(const Texto& texto, Linha linha, QString* erro,
                                                      const std::function<void(int, int)>& progresso)
{
    std::vector<InconsistenciaCadastral> achados;
    // The last line's end closes it: it starts no empty line after it.
    const qsizetype contadas = texto.count('\n') + (texto.isEmpty() || texto.endsWith('\n') ? 0 : 1);
    const int total = int(std::min<qsizetype>(contadas, std::numeric_limits<int>::max()));
    qsizetype inicio = 0;
    for (int i = 0; i < total; ++i) {
        qsizetype fim = texto.indexOf('\n', inicio);
        if (fim < 0)
            fim = texto.size();
        if (progresso)
            progresso(i + 1, total);
        const bool dentro = i >= 2 && i < total - 2;
        if (dentro && !lerLinhaRetorno(linha(inicio, fim - inicio), i, total, achados, erro))
            return achados;
        inicio = fim + 1;
    }
    return achados;
}

} // namespace

std::vector<InconsistenciaCadastral> lerArquivoRetornoQualificacao(const QString& caminho, QString* erro,
                                                                   const std::function<void(int, int)>& progresso)
{
    return sys::refusingOnOutOfMemory(
        caminho,
        [&]() -> std::vector<InconsistenciaCadastral> {
            QByteArray bytes;
            try {
                bytes = textfile::readWholeFile(caminho, kMaxBytesRetornoQualificacao);
            } catch (const textfile::Error& e) {
                if (erro)
                    *erro = e.message();
                return {};
            }
            return lerBytesRetornoQualificacao(bytes, erro, progresso);
        },
        [&](const QString& m) {
            if (erro)
                *erro = m;
            return std::vector<InconsistenciaCadastral>{};
        });
}

std::vector<InconsistenciaCadastral> lerBytesRetornoQualificacao(const QByteArray& bytes, QString* erro,
                                                            const std::function<void(int, int)>& progresso)
{
    QString texto;
    return lerLinhasRetorno(
        bytes,
        [&](qsizetype inicio, qsizetype tamanho) {
            sys::fromCp1252(bytes.constData() + inicio, tamanho, texto);
            return texto;
        },
        erro, progresso);
}

std::vector<InconsistenciaCadastral> lerRetornoQualificacao(const QString& texto, QString* erro,
                                                            const std::function<void(int, int)>& progresso)
{
    return lerLinhasRetorno(
        texto, [&](qsizetype inicio, qsizetype tamanho) { return texto.mid(inicio, tamanho); }, erro, progresso);
}

} // namespace employees
