#include "tests/support/GLState.h"

#include <sstream>

#include "core/ZylDebug.h"
#include "core/ZylGL.h"

namespace korvu {
namespace {

std::vector<double> Floats(int count, const std::function<void(GLfloat*)>& query) {
    std::vector<GLfloat> values(count);
    query(values.data());
    return {values.begin(), values.end()};
}

std::vector<double> Integers(int count, const std::function<void(GLint*)>& query) {
    std::vector<GLint> values(count);
    query(values.data());
    return {values.begin(), values.end()};
}

void AddQueries(TGLState& state) {
    for (const TGetValue& query : GetValues) {
        std::string name(query.Name);
        // The report asks for these two as if they were plain state, which OpenGL refuses; see AddTexturing.
        if (query.Enum == GL_TEXTURE_ENV_MODE || query.Enum == GL_TEXTURE_ENV_COLOR) continue;
        if (query.Kind == 'b') {
            std::vector<GLboolean> values(query.Count);
            glGetBooleanv(query.Enum, values.data());
            state[name] = {values.begin(), values.end()};
        } else if (query.Kind == 'i') {
            state[name] = Integers(query.Count, [&](GLint* values) { glGetIntegerv(query.Enum, values); });
        } else if (query.Kind == 'f') {
            state[name] = Floats(query.Count, [&](GLfloat* values) { glGetFloatv(query.Enum, values); });
        }
    }
}

void AddClientArrays(TGLState& state) {
    struct TArray {
        const char* Name;
        GLenum Enabled, Pointer, Type, Stride, Size;
    };
    constexpr TArray kArrays[] = {
        {"VERTEX", GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
         GL_VERTEX_ARRAY_SIZE},
        {"NORMAL", GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE, 0},
        {"COLOR", GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE,
         GL_COLOR_ARRAY_SIZE},
        {"TEXTURE_COORD", GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_TYPE,
         GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_SIZE},
        {"EDGE_FLAG", GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_POINTER, 0, GL_EDGE_FLAG_ARRAY_STRIDE, 0},
    };
    for (const TArray& array : kArrays) {
        const std::string name = std::string("GL_") + array.Name + "_ARRAY";
        state[name] = {static_cast<double>(glIsEnabled(array.Enabled))};
        void* pointer = nullptr;
        glGetPointerv(array.Pointer, &pointer);
        state[name + "_POINTER"] = {static_cast<double>(reinterpret_cast<std::uintptr_t>(pointer))};
        for (const auto& [suffix, value] :
             {std::pair("_TYPE", array.Type), {"_STRIDE", array.Stride}, {"_SIZE", array.Size}})
            if (value != 0) state[name + suffix] = Integers(1, [&](GLint* values) { glGetIntegerv(value, values); });
    }
    state["GL_CLIENT_ATTRIB_STACK_DEPTH"] =
        Integers(1, [](GLint* values) { glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, values); });
}

void AddMaterialsAndLights(TGLState& state) {
    constexpr std::pair<const char*, GLenum> kFaces[] = {{"FRONT", GL_FRONT}, {"BACK", GL_BACK}};
    constexpr std::pair<const char*, GLenum> kParts[] = {
        {"AMBIENT", GL_AMBIENT}, {"DIFFUSE", GL_DIFFUSE}, {"SPECULAR", GL_SPECULAR}, {"EMISSION", GL_EMISSION}};
    for (const auto& [face, faceEnum] : kFaces) {
        for (const auto& [part, partEnum] : kParts)
            state[std::string("material ") + face + ' ' + part] =
                Floats(4, [&](GLfloat* values) { glGetMaterialfv(faceEnum, partEnum, values); });
        state[std::string("material ") + face + " SHININESS"] =
            Floats(1, [&](GLfloat* values) { glGetMaterialfv(faceEnum, GL_SHININESS, values); });
    }
    constexpr std::pair<const char*, GLenum> kLightParts[] = {{"AMBIENT", GL_AMBIENT},
                                                              {"DIFFUSE", GL_DIFFUSE},
                                                              {"SPECULAR", GL_SPECULAR},
                                                              {"POSITION", GL_POSITION},
                                                              {"SPOT_CUTOFF", GL_SPOT_CUTOFF}};
    for (int light = 0; light < 8; ++light)
        for (const auto& [part, partEnum] : kLightParts)
            state["light " + std::to_string(light) + ' ' + part] =
                Floats(4, [&](GLfloat* values) { glGetLightfv(GL_LIGHT0 + light, partEnum, values); });
}

void AddTexturing(TGLState& state) {
    state["GL_TEXTURE_ENV_MODE"] =
        Integers(1, [](GLint* values) { glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, values); });
    state["GL_TEXTURE_ENV_COLOR"] =
        Floats(4, [](GLfloat* values) { glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values); });
    constexpr std::pair<const char*, GLenum> kCoordinates[] = {{"S", GL_S}, {"T", GL_T}};
    for (const auto& [coordinate, coordinateEnum] : kCoordinates)
        state[std::string("texgen ") + coordinate + " MODE"] =
            Integers(1, [&](GLint* values) { glGetTexGeniv(coordinateEnum, GL_TEXTURE_GEN_MODE, values); });
    state["GL_TEXTURE_BINDING_2D"] = Integers(1, [](GLint* values) { glGetIntegerv(GL_TEXTURE_BINDING_2D, values); });
    constexpr std::pair<const char*, GLenum> kParameters[] = {{"MIN_FILTER", GL_TEXTURE_MIN_FILTER},
                                                              {"MAG_FILTER", GL_TEXTURE_MAG_FILTER},
                                                              {"WRAP_S", GL_TEXTURE_WRAP_S},
                                                              {"WRAP_T", GL_TEXTURE_WRAP_T}};
    for (const auto& [parameter, parameterEnum] : kParameters)
        state[std::string("bound texture ") + parameter] =
            Integers(1, [&](GLint* values) { glGetTexParameteriv(GL_TEXTURE_2D, parameterEnum, values); });
}

std::string Values(const std::vector<double>& values) {
    std::ostringstream text;
    for (std::size_t i = 0; i < values.size(); ++i) text << (i == 0 ? "" : " ") << values[i];
    return text.str();
}

}  // namespace

TGLState CaptureGLState() {
    TGLState state;
    AddQueries(state);
    AddClientArrays(state);
    AddMaterialsAndLights(state);
    AddTexturing(state);
    return state;
}

std::string StateDifferences(const TGLState& expected, const TGLState& actual) {
    std::ostringstream differences;
    for (const auto& [name, values] : expected) {
        const auto found = actual.find(name);
        const std::vector<double> other = found == actual.end() ? std::vector<double>{} : found->second;
        if (other != values) differences << name << ": " << Values(values) << " and " << Values(other) << '\n';
    }
    return differences.str();
}

}  // namespace korvu
