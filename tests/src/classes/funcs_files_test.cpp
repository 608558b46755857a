/*
 * Runs the FuncsFiles helpers against real files in a temporary folder made anew by each test. One
 * half covers listing a folder, the other loading a picture into a texture. Failures come back as
 * an empty list or an empty reference, and the log shows which of them count as errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "src/classes/funcs_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

TEST(FuncsFiles, ListsNamesOfFilesAndFolders) {
    eng::TempDir dir("qv_funcs_files");
    ASSERT_TRUE(dir.ok());
    // Each unnamed stream closes at the end of its statement, so the file is complete before the
    // folder is read.
    std::ofstream(dir.file("b.csvdb")) << "x";
    std::ofstream(dir.file("a.txt")) << "y";
    std::filesystem::create_directory(dir.file("sub"));
    std::ofstream(dir.file("sub/inner.csvdb")) << "z";
    std::vector<std::string> names = FuncsFiles::get_files(dir.str());
    // Directory order depends on the file system, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.csvdb", "sub"})) << "names only, one level";
}

// A missing folder, a path that is really a file and an empty path all give the same empty list.
TEST(FuncsFiles, AFolderThatCannotBeOpenedListsNothing) {
    eng::TempDir dir("qv_funcs_files");
    ASSERT_TRUE(dir.ok());
    std::ofstream(dir.file("plain")) << "x";
    EXPECT_TRUE(FuncsFiles::get_files(dir.file("missing")).empty());
    EXPECT_TRUE(FuncsFiles::get_files(dir.file("plain")).empty());
    EXPECT_TRUE(FuncsFiles::get_files("").empty());
}

TEST(FuncsFiles, TextureFromAnImageFile) {
    eng::TempDir dir("qv_funcs_files");
    ASSERT_TRUE(dir.ok());
    eng::Image image;
    // Unequal sides, so that a swapped width and height would be noticed.
    ASSERT_EQ(image.create(6, 4), eng::Error::OK);
    ASSERT_EQ(image.save_png(dir.file("shot.png")), eng::Error::OK);
    eng::Ref<eng::Texture> texture = FuncsFiles::create_texture_from_filepath(dir.file("shot.png"));
    // Has to stop the test on failure, since the next lines use the texture.
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->has_image());
    EXPECT_EQ(texture->get_width(), 6);
    EXPECT_EQ(texture->get_height(), 4);
}

// An empty path returns quietly, while a file that cannot be decoded and one that does not exist
// log one error each, with the path in it.
TEST(FuncsFiles, NoTextureForAnEmptyPathOrABadImage) {
    eng::TempDir dir("qv_funcs_files");
    ASSERT_TRUE(dir.ok());
    std::ofstream(dir.file("broken.png")) << "not a picture";
    eng::LogCapture log;
    EXPECT_FALSE(FuncsFiles::create_texture_from_filepath(""));
    EXPECT_EQ(log.count("Error cargando la imagen: "), 0u) << "an empty path is not an error";
    EXPECT_FALSE(FuncsFiles::create_texture_from_filepath(dir.file("broken.png")));
    EXPECT_FALSE(FuncsFiles::create_texture_from_filepath(dir.file("missing.png")));
    EXPECT_EQ(log.count("Error cargando la imagen: "), 2u);
    EXPECT_TRUE(log.contains(dir.file("missing.png")));
}

} // namespace
} // namespace qv
