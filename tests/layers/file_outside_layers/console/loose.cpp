// A file of the console library outside every layer folder.
namespace con {}
